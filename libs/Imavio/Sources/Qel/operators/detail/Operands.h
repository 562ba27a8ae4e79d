// The checks with which an operator begins.
#pragma once

#include "core/GenericROI.h"

#include <initializer_list>

namespace Zendrel::Imavio {

struct OperandCheck {
    enum class Kind { HasPixels, SameSize };

    Kind kind;
    const ZGenericROI* first;
    const ZGenericROI* second;
};

/// Fails with error 1400.
inline OperandCheck HasPixels(const ZGenericROI* roi)
{
    return {OperandCheck::Kind::HasPixels, roi, roi};
}

/// Fails with error 1403.
inline OperandCheck SameSize(const ZGenericROI* a, const ZGenericROI* b)
{
    return {OperandCheck::Kind::SameSize, a, b};
}

/// Runs the checks up to the first that fails; a null operand fails with 1400. Leaves the outcome
/// in the thread's error code, and answers it.
Z_ERRORS RunChecks(std::initializer_list<OperandCheck> checks);

/// RunChecks, with a failure traced under the operator's name. True when the operator may go on.
bool CheckOperands(const char* trace, std::initializer_list<OperandCheck> checks);

} // namespace Zendrel::Imavio
