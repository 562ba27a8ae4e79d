#pragma once

#include "boards/video/v3/BoardV3.h"

namespace Driver {

/// Two connectors, X and Y, on one grabber resource each, unless the topology puts both on the first.
/// It has no lookup-table banks.
class CBoardVantorPrell final : public CBoardV3 {
public:
    explicit CBoardVantorPrell(ModelPtr model);

    int32_t GetBoardType() const override { return TQ_BoardType_VANTOR_PRELL; }
    const char* GetModelName() const override { return "Prell"; }
    int32_t GetBoardKind() const override { return TQ_BoardType_VANTOR_PRELL; }
    const char* GetBoardTypeName() const override { return "PRELL"; }
    const char* GetFirmwareName() const override { return "Prell"; }
    int ConfigureConnector(int32_t connector) override;
};

} // namespace Driver
