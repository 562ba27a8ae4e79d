// The .qpx format: a magic word, a version, the root's fields, then each symbol's type word and fields.
// Numbers are little-endian; a text or a list is its length followed by its content.
#pragma once

#include "api/model/QPXSymbolTable.h"

namespace Driver {

std::string SerializeModel(const CQPXSymbolTable& model);

/// A checked and linked model; null for any bytes that are not exactly one, and then `problem`, when
/// given, says why.
ModelPtr ParseModel(std::string_view bytes, std::string* problem = nullptr);

} // namespace Driver
