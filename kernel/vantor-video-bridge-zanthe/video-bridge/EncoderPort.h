#pragma once

#include "framework/CommonBuffer.h"
#include "framework/IoRequest.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

/// The way to the four encoder lanes: command lines go by the bridge's second DMA channel, single
/// registers by two ports of each lane.
class CEncoderPort {
public:
    CEncoderPort(const CMemoryResource& bridge, const CMemoryResource& registers)
        : bridge_(bridge), registers_(registers)
    {
    }

    /// Harmless when the buffer exists. Command lines are refused until it does.
    [[nodiscard]] bool AllocateLineBuffer(OsDmaObject* dma);

    /// Stops at a line for which the lane stays busy; the lines before it have been sent.
    int32_t WriteCommandLines(const IoRequest& request);
    int32_t WriteDeviceRegisters(const IoRequest& request);

    /// The deferred half of the DMA channel's interrupt.
    void OnLineSent() { lineSent_.Set(); }

private:
    bool SendLine(uint32_t lane, const uint8_t* line);
    bool WaitUntilIdle(uint32_t lane) const;

    const CMemoryResource& bridge_;
    const CMemoryResource& registers_;
    CMutex mutex_; ///< guards the DMA channel and its buffer
    CCommonBuffer lineBuffer_;
    CNotificationEvent lineSent_;
};

} // namespace VideoBridge
