#pragma once

#include <linux/capability.h>

namespace Testing {

/// While it lives, the calling thread meets file permissions and ownership as a user does, also when the
/// suite runs as root: it drops the thread's capabilities that override them, and puts them back when it
/// goes. Capabilities belong to a thread, so other threads keep theirs.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
};

} // namespace Testing
