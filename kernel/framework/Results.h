// What entry points and request handlers answer.
#pragma once

#include <stdint.h>

namespace Framework {

constexpr int32_t kOk = 0;
constexpr int32_t kRefused = -1; ///< a bad size, a bad index or a failed step
constexpr int32_t kNoMemory = -12;
constexpr int32_t kInUse = -13;
constexpr int32_t kRegistrationFailed = -16;
constexpr int32_t kInvalid = -22; ///< no such device, handler or argument
constexpr int32_t kNotImplemented = -38;
constexpr int32_t kNoBufferSpace = -105;

constexpr int32_t ResultOf(bool succeeded)
{
    return succeeded ? kOk : kRefused;
}

} // namespace Framework
