#pragma once

#include "core/Exception.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// Runs `steps` and answers whether they completed. A driver or studio error ends them silently.
template <typename Steps>
bool Attempt(Steps steps)
{
    try {
        steps();
        return true;
    } catch (const Zendrel::Exception&) {
        return false;
    }
}

/// Answers what `query` answers, or `neutral` after a driver or studio error.
template <typename T, typename Query>
T ValueOr(T neutral, Query query)
{
    try {
        return query();
    } catch (const Zendrel::Exception&) {
        return neutral;
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
