#include "boards/video/zanthe/BoardEbon.h"

namespace Driver {

TqStatus CBoardEbon::ReadVariant()
{
    return Receive(IOCTL_TQ_GET_BOARD_VARIANT, variant_) == TQ_OK ? TQ_OK : TQ_IO_ERROR;
}

TqStatus CBoardEbon::BindFamilyParameters()
{
    if (!GetModel())
        return TQ_OK;
    if (const int design = FindModelParam("DesignNumber", SymbolType::Enumeration); design != kNoParameter)
        SetParamByIndex(design, variant_ == 2 ? 2 : 1);
    configTimUnitNIndex_ = FindModelParam("ConfigTimUnitN", SymbolType::Enumeration);
    configClkSynthFreqIndex_ = FindModelParam("ConfigClkSynthFreq", SymbolType::Integer);
    return configTimUnitNIndex_ == kNoParameter || configClkSynthFreqIndex_ == kNoParameter
               ? TQ_INTERNAL_ERROR
               : TQ_OK;
}

} // namespace Driver
