#pragma once

#include "boards/video/v3/BoardV3.h"

namespace Driver {

/// Four connectors on four grabber resources, two DMA engines and 128 lookup-table banks. The PCI
/// Express model is told apart by its device id.
class CBoardVantorOrvane final : public CBoardV3 {
public:
    explicit CBoardVantorOrvane(ModelPtr model);

    int32_t GetBoardType() const override { return boardType_; }
    const char* GetModelName() const override { return "Orvane"; }
    int32_t GetBoardKind() const override { return 28; }
    const char* GetBoardTypeName() const override { return "ORVANE"; }
    const char* GetFirmwareName() const override { return "Orvane"; }
    int ConfigureConnector(int32_t connector) override;

private:
    TqStatus OnDeviceOpened() override;
    uint32_t GetInputState3Pattern(uint32_t address) const override;
    uint32_t GetInputState2Pattern(uint32_t address) const override;

    int32_t boardType_ = TQ_BoardType_VANTOR_ORVANE_PCI;
};

} // namespace Driver
