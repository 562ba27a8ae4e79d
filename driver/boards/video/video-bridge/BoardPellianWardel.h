#pragma once

#include "boards/video/video-bridge/BoardVideoBridge.h"

namespace Driver {

/// Four inputs, and four more on each of up to three modules. Each input has two grabbers.
class CBoardPellianWardel final : public CBoardVideoBridge {
public:
    explicit CBoardPellianWardel(ModelPtr model);

    const char* GetModelName() const override { return "PellianWardel"; }
    const char* GetFirmwareName() const override { return "Wardel"; }

    int GetGrabberForConnector(int32_t connector, bool bridgeMode) const override;
    /// Tries the input's first grabber, then its second.
    int ClaimGrabber(int grabber) override;

private:
    static const Variant kVariants[4];

    bool HasIoHardware() const override;
    /// Also counts the connectors.
    TqStatus DetectIoCapability() override;
};

} // namespace Driver
