#pragma once

#include "api/model/QPXSymbolTable.h"

namespace Driver {

/// Works out who depends on whom in a checked model, and an order of evaluation. A cycle is a fault.
std::optional<ModelFault> LinkDependencies(CQPXSymbolTable& model);

} // namespace Driver
