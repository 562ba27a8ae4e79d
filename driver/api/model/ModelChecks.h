#pragma once

#include "api/model/QPXSymbolTable.h"

namespace Driver {

/// Finds the first reference, formula or value that the engine could not use safely. The engine checks
/// none of them again.
std::optional<ModelFault> CheckModel(const CQPXSymbolTable& model);

} // namespace Driver
