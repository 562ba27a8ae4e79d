#pragma once

#include "Kernel.h"

namespace Bt878 {

/// What the filter, the cards, the devices and the functions share: a name that ends in a number.
class CBaseDevice {
public:
    static constexpr uint32_t kNameBytes = 16;

    CBaseDevice(const CBaseDevice&) = delete;
    CBaseDevice& operator=(const CBaseDevice&) = delete;
    virtual ~CBaseDevice() = default;

    const char* Name() const { return name_; }

protected:
    /// `baseName` has at most 13 characters and `number` at most two digits.
    CBaseDevice(const char* baseName, uint32_t number) { OsSprintf(name_, "%s%u", baseName, number); }

private:
    char name_[kNameBytes] = {};
};

/// Where a chip sits.
struct PciPosition {
    uint32_t bus;
    uint32_t device;

    friend bool operator==(const PciPosition&, const PciPosition&) = default;
};

} // namespace Bt878
