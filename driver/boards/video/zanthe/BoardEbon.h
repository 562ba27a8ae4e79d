#pragma once

#include "boards/video/zanthe/BoardZanthe.h"

namespace Driver {

/// A Vantor Ebon, of the first or the second model.
class CBoardEbon : public CBoardZanthe {
public:
    explicit CBoardEbon(ModelPtr model) : CBoardZanthe(std::move(model), "ebon") {}

    /// EBON_2 until the variant is known.
    int32_t GetBoardType() const override { return variant_ == 2 ? TQ_BoardType_EBON_2 : TQ_BoardType_EBON; }
    const char* GetModelName() const override { return "Ebon"; }
    int32_t GetBoardKind() const override { return TQ_BoardType_EBON; }
    const char* GetFirmwareName() const override { return "ebn2"; }
    uint32_t GetFirmwareSize() const override { return 166980; }

    TqStatus WriteLutTable(int bank, const void* data, LutFormat format) override
    {
        return SendShortTable(bank, data, format);
    }

    uint32_t Variant() const { return variant_; }
    int ConfigTimUnitNIndex() const { return configTimUnitNIndex_; }
    int ConfigClkSynthFreqIndex() const { return configClkSynthFreqIndex_; }

private:
    TqStatus ReadVariant() override;
    TqStatus BindFamilyParameters() override;

    uint32_t variant_ = 2;
    int configTimUnitNIndex_ = kNoParameter;
    int configClkSynthFreqIndex_ = kNoParameter;
};

} // namespace Driver
