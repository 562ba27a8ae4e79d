#pragma once

#include "core/Exception.h"

#include <string>
#include <utility>

namespace Zendrel::TessacqStudio::Tools {

/// A failure of the studio itself. The message is meant for the user.
class Exception : public Zendrel::Exception {
public:
    explicit Exception(std::string message, int code = 0) : message_(std::move(message)), code_(code) {}

    const char* What() const override { return message_.c_str(); }
    int GetCode() const { return code_; }

private:
    std::string message_;
    int code_;
};

} // namespace Zendrel::TessacqStudio::Tools
