#include "support/PermissionOverride.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace Testing {

WithoutPermissionOverride::WithoutPermissionOverride()
{
    if (syscall(SYS_capget, &header_, saved_) != 0)
        throw std::runtime_error("cannot read the thread's capabilities");
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        reduced[capability / 32].effective &= ~(1U << (capability % 32));
    if (syscall(SYS_capset, &header_, reduced) != 0)
        throw std::runtime_error("cannot drop the thread's capabilities");
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    syscall(SYS_capset, &header_, saved_);
}

} // namespace Testing
