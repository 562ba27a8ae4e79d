#pragma once

#include "api/model/QPXSymbolTable.h"

namespace Driver {

/// Shares loaded models by path. A model lives for as long as someone holds its pointer.
class CQPXModelCache {
public:
    static constexpr size_t kMaxModels = 32;

    /// The model of the file <name>.qpx in the current folder, or else in the HARD folder. Null when the
    /// file is missing or no model, or when kMaxModels others are in use; then `problem`, when given, says
    /// which. What is wrong with a file that is there goes to the log.
    static ModelPtr Load(std::string_view name, std::string* problem = nullptr);
};

} // namespace Driver
