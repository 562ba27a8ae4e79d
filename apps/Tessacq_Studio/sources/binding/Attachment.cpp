#include "binding/Attachment.h"

#include "core/Library.h"

namespace Zendrel::Tessacq {

Attachment::~Attachment()
{
    if (!data || !release)
        return;
    Imavio_LockDestructorCriticalSection();
    release(data);
    Imavio_UnlockDestructorCriticalSection();
}

} // namespace Zendrel::Tessacq
