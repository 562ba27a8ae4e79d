#pragma once

#include "CGrabber.h"

namespace Bt878 {

/// A grabber behind an I2C video switch. A sync separator on the board pulses a GPIO pin shortly before
/// each field that the decoder will catch, so a new source is usable after two fields.
class CPellianQueltGrabber : public CGrabber {
protected:
    CPellianQueltGrabber();

    void SetUpBoard() override;
    bool IsStartAllowed(bool firstField) override;
    /// Queues the I2C writes that lead from the current source to `source`.
    virtual void SetSourceMux(int32_t source) = 0;

private:
    static constexpr uint32_t kPulseLeadUs = 800;
    static constexpr uint32_t kPulseEchoUs = 1600;

    void SelectSource(int32_t source) override;
    void OnGpioInterrupt() override;

    CpuTickTimer pulseTimer_{kPulseLeadUs, kPulseEchoUs};
};

/// Four inputs on one switch; the field parity comes on a GPIO pin.
class CPQ2Grabber final : public CPellianQueltGrabber {
private:
    void SetUpBoard() override;
    void SetSourceMux(int32_t source) override;
    void OnStartTransfer() override;
    bool GetFieldParity() override;
};

/// Four inputs on the board and twelve more on three extensions, or on one wide switch. The switches
/// share their expanders with I/O lines, so every write is masked. The field parity comes over I2C.
class CPQ3iGrabber final : public CPellianQueltGrabber {
private:
    /// The two bytes of the expander at I2C address 0x20 plus the port's number.
    struct Port {
        uint8_t select;
        uint8_t control;
    };

    void SetUpBoard() override;
    void SetSourceMux(int32_t source) override;
    void OnVsync() override;
    void OnVsyncStopped() override { parityReads_ = 0; }
    void OnStartTransfer() override;
    bool GetFieldParity() override;
    bool IsStartAllowed(bool firstField) override;

    uint32_t PortOf(int32_t source) const;
    void WritePort(uint32_t port);

    Port ports_[8] = {};
    bool hasWideSwitch_ = false;
    uint8_t parityByte_ = 0xFF;
    uint32_t parityReads_ = 0; ///< in a row, counted as far as it matters
};

} // namespace Bt878
