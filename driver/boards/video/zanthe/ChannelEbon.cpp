#include "boards/video/zanthe/ChannelEbon.h"

namespace Driver {

TqStatus CChannelEbon::BindParameters()
{
    TQ_TRY(CChannelZanthe::BindParameters());
    timUnitN_ = FindModelParam("TimUnitN", SymbolType::Enumeration);
    timUnitNUsage_ = FindModelParam("TimUnitNUsage", SymbolType::Enumeration);
    pixelClockHz_ = FindModelParam("PixelClk_Hz", SymbolType::Integer);
    return timUnitN_ == kNoParameter || timUnitNUsage_ == kNoParameter || pixelClockHz_ == kNoParameter
               ? TQ_INTERNAL_ERROR
               : TQ_OK;
}

std::vector<ConnectorSetting> CChannelEbon::GetConnectorSettings()
{
    if (!board_ || board_->GetBoardType() == TQ_BoardType_EBON_2)
        return {};
    int32_t usage = 0;
    int32_t pixelClockHz = 0;
    if (GetInt(timUnitNUsage_, usage) != TQ_OK || GetInt(pixelClockHz_, pixelClockHz) != TQ_OK)
        return {};
    const int32_t timingUnit = usage >= 1 && usage <= 4 ? std::min(usage, 3) : 0;
    return {{timingUnit != 0 ? Board().ConfigTimUnitNIndex() : kNoParameter, timingUnit},
            {Board().ConfigClkSynthFreqIndex(), pixelClockHz},
            {kNoParameter, 0}};
}

TqStatus CChannelEbon::RefreshModelParameters()
{
    const bool isFirstModel = board_ && Board().Variant() == 1;
    TQ_TRY(CChannelZanthe::RefreshModelParameters());
    if (!isFirstModel)
        return TQ_OK;
    int32_t timingUnit = 0;
    return GetInt(timUnitN_, timingUnit);
}

} // namespace Driver
