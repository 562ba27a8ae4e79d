// The three wires over which a PSoC is programmed.
#pragma once

#include "framework/MemoryResource.h"

namespace Framework {

enum ISSP_Pin { ISSP_XRES = 0, ISSP_SDATA = 1, ISSP_SCLK = 2 };

class CISSPPinControl {
public:
    virtual ~CISSPPinControl() = default;

    virtual void SetPinHigh(ISSP_Pin pin) = 0;
    virtual void SetPinLow(ISSP_Pin pin) = 0;
    virtual bool GetPinLogicalState(ISSP_Pin pin) = 0;
    /// Stops driving the wire.
    virtual void ReleasePin(ISSP_Pin pin) = 0;
};

/// The FPGA boards' way: one register with two bits for each wire. Only the data wire can be read.
class CIsspRegisterPinControl : public CISSPPinControl {
public:
    CIsspRegisterPinControl(const CMemoryResource& registers, Register pins)
        : registers_(registers), pins_(pins)
    {
    }

    void SetPinHigh(ISSP_Pin pin) override { Drive(pin, kHigh); }
    void SetPinLow(ISSP_Pin pin) override { Drive(pin, kLow); }
    void ReleasePin(ISSP_Pin pin) override { Drive(pin, kReleased); }
    bool GetPinLogicalState(ISSP_Pin) override { return (registers_.Read(pins_) & kDataLevel) != 0; }

private:
    static constexpr uint32_t kLow = 1;
    static constexpr uint32_t kHigh = 2;
    static constexpr uint32_t kReleased = 3;
    static constexpr uint32_t kFieldPositions[] = {20, 18, 16};
    static constexpr uint32_t kDataLevel = 1 << 18;

    void Drive(ISSP_Pin pin, uint32_t state)
    {
        if (pin <= ISSP_SCLK)
            registers_.Write(pins_, state << kFieldPositions[pin]);
    }

    const CMemoryResource& registers_;
    Register pins_;
};

class CIsspCorvex2GPinControl : public CIsspRegisterPinControl {
public:
    explicit CIsspCorvex2GPinControl(const CMemoryResource& registers)
        : CIsspRegisterPinControl(registers, kPsocControl)
    {
    }

private:
    static constexpr Register kPsocControl{0xC000};
};

} // namespace Framework
