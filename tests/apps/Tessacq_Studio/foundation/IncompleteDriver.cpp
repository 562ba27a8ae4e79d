#include <tessacq.h>

TqStatus TqOpenDriver(const char*)
{
    return TQ_OK;
}
