#include "boards/video/video-bridge/BoardPellianWardel.h"

#include <bit>

namespace Driver {

namespace Wire = Protocol::VideoBridge;

namespace {

constexpr int kConnectorsPerModule = 4;
constexpr uint32_t kMissingModulesRegister = 0xF1C10300;

/// The modules form a chain, which ends at the first that is missing.
int CountConnectors(uint32_t missingModules)
{
    const uint32_t present = ~missingModules;
    const uint32_t modules = (present >> 3 & 3) | (present >> 4 & 4);
    return kConnectorsPerModule * (1 + std::countr_one(modules));
}

} // namespace

const CBoardVideoBridge::Variant CBoardPellianWardel::kVariants[] = {
    {Wire::kWardel, TQ_BoardType_PELLIAN_WARDEL, "WARDEL"},
    {Wire::kWardelRc, TQ_BoardType_PELLIAN_WARDEL_RC, "WARDEL_RC"},
    {Wire::kWardelPcie, TQ_BoardType_PELLIAN_WARDEL_PCIe, "WARDEL_PCIe"},
    {Wire::kWardelRcPcie, TQ_BoardType_PELLIAN_WARDEL_RC_PCIe, "WARDEL-RC"},
};

CBoardPellianWardel::CBoardPellianWardel(ModelPtr model)
    : CBoardVideoBridge(std::move(model), "wardel", kVariants)
{
}

bool CBoardPellianWardel::HasIoHardware() const
{
    const bool isPci =
        GetBoardType() == TQ_BoardType_PELLIAN_WARDEL || GetBoardType() == TQ_BoardType_PELLIAN_WARDEL_RC;
    return !isPci || (EvolutionNumber() != "B00" && EvolutionNumber() != "B01");
}

TqStatus CBoardPellianWardel::DetectIoCapability()
{
    TQ_TRY(CBoardVideoBridge::DetectIoCapability());
    const int index = FindModelParam("ConnectorCount", SymbolType::Integer);
    if (!HasIoCapability() || index == kNoParameter)
        return TQ_OK;
    uint32_t missingModules = 0;
    TQ_TRY(ReadRegister(kMissingModulesRegister, missingModules));
    return SetParamByIndex(index, CountConnectors(missingModules));
}

int CBoardPellianWardel::GetGrabberForConnector(int32_t connector, bool) const
{
    const int position = connector - TQ_Connector_VID1;
    return position / kConnectorsPerModule + position % kConnectorsPerModule * 4;
}

int CBoardPellianWardel::ClaimGrabber(int grabber)
{
    const auto first = static_cast<int>(Wire::InputOfGrabber(grabber));
    const int claimed = CBoardVideoBridge::ClaimGrabber(first);
    return claimed != kNoGrabber ? claimed : CBoardVideoBridge::ClaimGrabber(first + Wire::kInputCount);
}

} // namespace Driver
