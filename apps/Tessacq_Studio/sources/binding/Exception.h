#pragma once

#include "core/Exception.h"

#include <tessacq.h>

namespace Zendrel::Tessacq {

/// A call that the driver refused.
class Exception : public Zendrel::Exception {
public:
    /// A text of more than 1023 characters is cut.
    Exception(int code, const char* text);

    const char* What() const override { return message_; }
    /// The driver's status, such as TQ_BAD_PARAMETER.
    int GetCode() const { return code_; }

private:
    char message_[1024];
    int code_;
};

/// What was being done; it chooses the wording of the message.
enum class OperationType {
    None,
    SetParam,
    GetParam,
    Create,
    Delete,
    WaitSignal,
    GetSignalInfo,
    RegisterCallback,
    UnregisterCallback
};

/// Throws an Exception whose message ends with the driver's text for `code`. `name` is that of the
/// parameter, or of the kind of object that was created or deleted.
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, const char* name = nullptr,
                                        const char* value = nullptr);
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, const char* name, double value);
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, const char* name, int value);

/// The same, with the parameter's name asked of the driver.
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id,
                                        const char* value = nullptr);
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id,
                                        double value);
[[noreturn]] void ThrowTessacqException(int code, OperationType operation, TqHandle instance, TqParamId id,
                                        int value);

} // namespace Zendrel::Tessacq
