// The calling thread's error code, its text and its tracing to standard output.
#pragma once

#include "core/ErrorCodes.h"

enum Z_TRACE_MODE : std::int32_t {
    Z_TRACE_MODE_PRINT = 0,
    Z_TRACE_MODE_SILENT = 1,
    Z_TRACE_MODE_PRINT_ON_REQUEST = 2,   ///< Prints like mode 0, and honours a request for a full trace.
    Z_TRACE_MODE_FULL_TRACE_PENDING = 4, ///< A flag, added by ZETraceTraceMode.
};

/// A code stays until the same thread stores another; reading it does not clear it.
Z_ERRORS ZGetError();
Z_ERRORS ZSetError(Z_ERRORS code);
Z_ERRORS ZOk();
int ZSuccess();
int ZFailure();

void ZSetTraceMode(Z_TRACE_MODE mode);
Z_TRACE_MODE ZGetTraceMode();
/// Asks the next ZTraceFullError to print. Until then ZTraceError is silent.
void ZETraceTraceMode();

/// Prints a failure under the name `function` if the trace mode allows. Answers the thread's code.
Z_ERRORS ZTraceError(const char* function);
/// Prints a failure with its place if that was asked for in mode 2, and withdraws the request.
/// Answers the thread's code, cut to 16 bits.
int ZTraceFullError(const char* file, int line, const char* function);
/// ZSetError, then ZTraceError.
Z_ERRORS ZRaiseError(Z_ERRORS code, const char* function);

/// Never null. The text of an unknown code lasts until the calling thread asks for another such text.
const char* ZGetErrorText(Z_ERRORS code);
const char* ZGetErrorText();
/// The text lasts until the calling thread's next call.
const unsigned short* ZGetErrorTextUnicode(Z_ERRORS code);
const unsigned short* ZGetErrorTextUnicode();
