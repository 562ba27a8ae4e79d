#include "boards/video/v3/BoardVantorOrvane.h"

namespace Driver {
namespace {

constexpr V3Layout kOrvaneLayout{256, 256, 0xA00000, 0xC80000, 128, false};

/// Addresses whose top four bits are all ones lie in the board's own register space.
bool IsBoardRegister(uint32_t address)
{
    return address >> 28 == 0xF;
}

} // namespace

CBoardVantorOrvane::CBoardVantorOrvane(ModelPtr model) : CBoardV3(std::move(model), "orvane", kOrvaneLayout)
{
}

TqStatus CBoardVantorOrvane::OnDeviceOpened()
{
    Protocol::PciIds ids{};
    TQ_TRY(ReadPciId(ids));
    if (ids.deviceId == Protocol::V3::kOrvanePcieDeviceId)
        boardType_ = TQ_BoardType_VANTOR_ORVANE_PCIe;
    return TQ_OK;
}

int CBoardVantorOrvane::ConfigureConnector(int32_t connector)
{
    switch (connector) {
    case TQ_Connector_A: return 0;
    case TQ_Connector_B: return 1;
    case TQ_Connector_C: return 2;
    case TQ_Connector_D: return 3;
    default: return -1;
    }
}

uint32_t CBoardVantorOrvane::GetInputState3Pattern(uint32_t address) const
{
    return IsBoardRegister(address) ? 0x0909 : CBoardV3::GetInputState3Pattern(address);
}

uint32_t CBoardVantorOrvane::GetInputState2Pattern(uint32_t address) const
{
    return IsBoardRegister(address) ? 0x1212 : CBoardV3::GetInputState2Pattern(address);
}

} // namespace Driver
