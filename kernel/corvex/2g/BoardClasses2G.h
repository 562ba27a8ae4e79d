// The board classes of the two 2G cores.
#pragma once

#include "corvex/2g/Corvex2GDevice.h"
#include "corvex/common/Registers.h"

namespace Corvex {

class CorvexCfaDevice : public CCorvex2GDevice {
public:
    CorvexCfaDevice() = default;
    int32_t GetProcInfoString(char* buffer) override
    {
        return OsSprintf(buffer, "Type: Corvex Rapidko CFA\n");
    }

protected:
    explicit CorvexCfaDevice(bool hasPcieBridge) : CCorvex2GDevice(hasPcieBridge) {}

    /// Each value is a 16-bit fraction, scaled to thousandths.
    void ReadGrabberState(uint32_t grabber) override
    {
        for (uint32_t i = 0; i < 3; ++i)
            colourValues_[grabber][i] = (Registers().Read(kColourValues.At(i, 0x800)) & 0xFFFF) * 1000 >> 12;
    }
};

class CorvexCfaPcieDevice final : public CorvexCfaDevice {
public:
    CorvexCfaPcieDevice() : CorvexCfaDevice(true) {}
    int32_t GetProcInfoString(char* buffer) override
    {
        return OsSprintf(buffer, "Type: Corvex Rapidko CFA PCIe\n");
    }
};

class CorvexQuilloDevice final : public CCorvex2GDevice {
public:
    int32_t GetProcInfoString(char* buffer) override { return OsSprintf(buffer, "Type: Corvex Quillo\n"); }
};

} // namespace Corvex
