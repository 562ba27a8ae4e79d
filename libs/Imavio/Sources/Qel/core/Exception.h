#pragma once

#include "core/Errors.h"

namespace Zendrel {

/// The root of the exceptions of the image library, the driver binding and the studio.
class Exception {
public:
    virtual ~Exception() = default;

    /// The message. The caller does not own it.
    virtual const char* What() const = 0;
};

namespace Imavio {

/// Carries an error code across several calls, without touching the thread's own code.
class Exception : public Zendrel::Exception {
public:
    explicit Exception(Z_ERRORS code) : code_(code) {}

    Z_ERRORS GetCode() const { return code_; }
    const char* What() const override { return ZGetErrorText(code_); }

private:
    Z_ERRORS code_;
};

} // namespace Imavio
} // namespace Zendrel
