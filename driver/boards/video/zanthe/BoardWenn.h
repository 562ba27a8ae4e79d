#pragma once

#include "boards/video/zanthe/BoardZanthe.h"

namespace Driver {

/// A Vantor Wenn: one grabber.
class CBoardWenn : public CBoardZanthe {
public:
    explicit CBoardWenn(ModelPtr model) : CBoardZanthe(std::move(model), "wenn") {}

    int32_t GetBoardType() const override { return TQ_BoardType_WENN; }
    const char* GetModelName() const override { return "Wenn"; }
    int32_t GetBoardKind() const override { return TQ_BoardType_WENN; }
    const char* GetFirmwareName() const override { return "wenn"; }
    uint32_t GetFirmwareSize() const override { return 166980; }

    int ConfigureConnector(int32_t) override { return 0; }
    TqStatus WriteLutTable(int bank, const void* data, LutFormat format) override
    {
        return SendShortTable(bank, data, format);
    }
};

} // namespace Driver
