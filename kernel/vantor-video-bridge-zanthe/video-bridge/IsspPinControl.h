#pragma once

#include "framework/IsspPinControl.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

class CIsspVideoBridgePinControl : public CIsspRegisterPinControl {
public:
    explicit CIsspVideoBridgePinControl(const CMemoryResource& registers)
        : CIsspRegisterPinControl(registers, kPeripheralControl)
    {
    }

    bool GetPinLogicalState(ISSP_Pin pin) override
    {
        if (pin != ISSP_SDATA)
            OsPrintk("ERROR only ISSP_SDATA is supported\n");
        return CIsspRegisterPinControl::GetPinLogicalState(pin);
    }
};

} // namespace VideoBridge
