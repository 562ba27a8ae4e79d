#include "operators/detail/Operands.h"

namespace Zendrel::Imavio {

Z_ERRORS RunChecks(std::initializer_list<OperandCheck> checks)
{
    ZOk();
    for (const OperandCheck& check : checks) {
        if (!check.first || !check.second)
            ZSetError(Z_ERROR_NO_IMAGE_MEMORY);
        else if (check.kind == OperandCheck::Kind::SameSize)
            check.first->SameSize(check.second);
        else
            check.first->NotVoid();
        if (ZGetError() != Z_OK)
            break;
    }
    return ZGetError();
}

bool CheckOperands(const char* trace, std::initializer_list<OperandCheck> checks)
{
    RunChecks(checks);
    return ZTraceError(trace) == Z_OK;
}

} // namespace Zendrel::Imavio
