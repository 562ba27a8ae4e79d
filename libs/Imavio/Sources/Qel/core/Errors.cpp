#include "core/Errors.h"

#include "core/ThreadState.h"

#include <cstdio>

Z_ERRORS ZGetError()
{
    return ZGetTLSPtr()->eError;
}

Z_ERRORS ZSetError(Z_ERRORS code)
{
    return ZGetTLSPtr()->eError = code;
}

Z_ERRORS ZOk()
{
    return ZSetError(Z_OK);
}

int ZSuccess()
{
    return static_cast<std::uint32_t>(ZGetError()) <= Z_LAST_INFORMATION;
}

int ZFailure()
{
    return !ZSuccess();
}

void ZSetTraceMode(Z_TRACE_MODE mode)
{
    ZGetTLSPtr()->eTraceMode = mode;
}

Z_TRACE_MODE ZGetTraceMode()
{
    return ZGetTLSPtr()->eTraceMode;
}

void ZETraceTraceMode()
{
    ZSetTraceMode(static_cast<Z_TRACE_MODE>(ZGetTraceMode() | Z_TRACE_MODE_FULL_TRACE_PENDING));
}

Z_ERRORS ZTraceError(const char* function)
{
    const Z_TRACE_MODE mode = ZGetTraceMode();
    if (ZFailure() && (mode == Z_TRACE_MODE_PRINT || mode == Z_TRACE_MODE_PRINT_ON_REQUEST))
        std::printf("Function: %s\n%s\n", function, ZGetErrorText());
    return ZGetError();
}

int ZTraceFullError(const char* file, int line, const char* function)
{
    if (ZFailure()) {
        const Z_TRACE_MODE mode = ZGetTraceMode();
        if (mode == (Z_TRACE_MODE_PRINT_ON_REQUEST | Z_TRACE_MODE_FULL_TRACE_PENDING))
            std::printf("File %s, line %d\n%s\n%s\n", file, line, function, ZGetErrorText());
        ZSetTraceMode(static_cast<Z_TRACE_MODE>(mode & ~Z_TRACE_MODE_FULL_TRACE_PENDING));
    }
    return static_cast<std::int16_t>(ZGetError());
}

Z_ERRORS ZRaiseError(Z_ERRORS code, const char* function)
{
    ZSetError(code);
    return ZTraceError(function);
}
