#pragma once

#include "tessacq.h"

#include <new>

/// Returns from the calling function with the status of `call` unless that is TQ_OK.
#define TQ_TRY(call)                                         \
    do {                                                     \
        if (const TqStatus tried_ = (call); tried_ != TQ_OK) \
            return tried_;                                   \
    } while (false)

namespace Driver {

/// Statuses run from 0 down to 1 - kStatusCount.
constexpr int kStatusCount = 26;

const char* StatusText(TqStatus status);

/// Runs `call`, which answers a status or throws one, and lets no exception out.
template <typename Call>
TqStatus Guarded(Call call) noexcept
{
    try {
        return call();
    } catch (TqStatus status) {
        return status;
    } catch (const std::bad_alloc&) {
        return TQ_NO_MORE_RESOURCES;
    } catch (...) {
        return TQ_INTERNAL_ERROR;
    }
}

} // namespace Driver
