#include "api/Status.h"

namespace Driver {

const char* StatusText(TqStatus status)
{
    switch (status) {
    case TQ_OK: return "No Error";
    case TQ_NO_BOARD_FOUND: return "No Board Found";
    case TQ_BAD_PARAMETER: return "Bad Parameter";
    case TQ_IO_ERROR: return "I/O Error";
    case TQ_INTERNAL_ERROR: return "Internal Error";
    case TQ_NO_MORE_RESOURCES: return "No More Resources";
    case TQ_IN_USE: return "Object still in use";
    case TQ_NOT_SUPPORTED: return "Operation not supported";
    case TQ_DATABASE_ERROR: return "Parameter database error";
    case TQ_OUT_OF_BOUND: return "Value out of bound";
    case TQ_INSTANCE_NOT_FOUND: return "Object instance not found";
    case TQ_INVALID_HANDLE: return "Invalid Handle";
    case TQ_TIMEOUT: return "Timeout";
    case TQ_INVALID_VALUE: return "Invalid Value";
    case TQ_RANGE_ERROR: return "Value not in range";
    case TQ_BAD_HW_CONFIG: return "Invalid hardware configuration";
    case TQ_FATAL_ERROR: return "Fatal error";
    case TQ_FILE_NOT_FOUND: return "File not found";
    case TQ_OVERFLOW: return "Buffer too small";
    case TQ_PARAMETER_INCONSISTENCY: return "Parameter inconsistency";
    case TQ_CLUSTER_BUSY: return "Cluster busy";
    case TQ_SERVICE_ERROR: return "Tessacq service error";
    default: return "Unknown error";
    }
}

} // namespace Driver
