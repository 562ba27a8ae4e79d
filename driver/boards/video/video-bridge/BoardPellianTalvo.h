#pragma once

#include "boards/video/video-bridge/BoardVideoBridge.h"

namespace Driver {

/// Four inputs, each with one grabber for images and one for the stream of its encoder.
class CBoardPellianTalvo final : public CBoardVideoBridge {
public:
    explicit CBoardPellianTalvo(ModelPtr model);

    const char* GetModelName() const override { return "PellianTalvo"; }
    const char* GetFirmwareName() const override { return "Talvo"; }

    int GetGrabberForConnector(int32_t connector, bool bridgeMode) const override;
    int ClaimGrabber(int grabber) override;

    /// Like AddTransfer, for a surface that takes a piece of an encoder's stream.
    TqStatus CreateBridgeTransfer(const TransferDescription& description, int surfaceIndex,
                                  uint32_t& transfer);

private:
    static const Variant kVariants[2];

    bool HasIoHardware() const override { return GetBoardType() != TQ_BoardType_PELLIAN_TALVO; }
};

} // namespace Driver
