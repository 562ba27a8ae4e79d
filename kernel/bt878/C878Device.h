#pragma once

#include "C878Video.h"

namespace Bt878 {

/// The PCI device of one Bt878. Of its two functions the core takes only the video function, so the two
/// come and go together.
class C878Device final : public CBaseDevice {
public:
    explicit C878Device(uint32_t number) : CBaseDevice("878Device", number), function_(number) {}

    C878Video& Function() { return function_; }
    PciPosition Position() const { return function_.Position(); }

private:
    C878Video function_;
};

} // namespace Bt878
