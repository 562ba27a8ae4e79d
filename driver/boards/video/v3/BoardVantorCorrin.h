#pragma once

#include "boards/video/v3/BoardV3.h"

namespace Driver {

/// One grabber resource for every connector, and 64 lookup-table banks.
class CBoardVantorCorrin final : public CBoardV3 {
public:
    explicit CBoardVantorCorrin(ModelPtr model);

    int32_t GetBoardType() const override { return TQ_BoardType_VANTOR_CORRIN; }
    const char* GetModelName() const override { return "Corrin"; }
    int32_t GetBoardKind() const override { return TQ_BoardType_VANTOR_CORRIN; }
    const char* GetBoardTypeName() const override { return "CORRIN"; }
    const char* GetFirmwareName() const override { return "Corrin"; }
    int ConfigureConnector(int32_t) override { return 0; }
};

} // namespace Driver
