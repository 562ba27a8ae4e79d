#include "sim/bus/PciFunction.h"

#include "sim/Machine.h"

namespace Sim {
namespace {

constexpr uint32_t kVendorOffset = 0x00;
constexpr uint32_t kDeviceOffset = 0x02;
constexpr uint32_t kCommandOffset = 0x04;
constexpr uint32_t kRevisionOffset = 0x08;
constexpr uint32_t kSubsystemVendorOffset = 0x2C;
constexpr uint32_t kSubsystemOffset = 0x2E;
constexpr uint32_t kInterruptLineOffset = 0x3C;

constexpr uint8_t kMemoryEnable = 1 << 1;
constexpr uint8_t kBusMaster = 1 << 2;

} // namespace

PciFunction::PciFunction(Board& board, const PciIdentity& identity)
    : board_(board), identity_(identity), line_(board.GetMachine().Bus().Attach(*this))
{
    SetConfigWord(kVendorOffset, identity.vendorId);
    SetConfigWord(kDeviceOffset, identity.deviceId);
    SetConfigWord(kSubsystemVendorOffset, identity.subsystemVendorId);
    SetConfigWord(kSubsystemOffset, identity.subsystemId);
    config_[kCommandOffset] = kMemoryEnable | kBusMaster;
    config_[kRevisionOffset] = identity.revision;
    config_[kInterruptLineOffset] = static_cast<uint8_t>(line_.Number());
}

RegisterFile& PciFunction::AddBar(uint32_t lengthBytes)
{
    const std::string name = board_.Name() + " BAR " + std::to_string(bars_.size());
    bars_.push_back(
        {board_.GetMachine().Bus().ReserveAddresses(lengthBytes), RegisterFile(name, lengthBytes)});
    return bars_.back().registers;
}

void PciFunction::ForgetInterruptLine()
{
    config_[kInterruptLineOffset] = 0;
}

t_DeviceInfo PciFunction::Describe()
{
    t_DeviceInfo info{};
    info.pciDevice = Handle();
    info.busNumber = board_.BusNumber();
    info.slotNumber = identity_.deviceNumber;
    info.deviceId = identity_.deviceId;
    info.vendorId = identity_.vendorId;
    info.subsystemId = identity_.subsystemId;
    info.subsystemVendorId = identity_.subsystemVendorId;
    for (const MemoryRange& bar : bars_)
        info.bars[info.barCount++] = {bar.physicalAddress, bar.registers.Length(), 0};
    info.interruptLine = line_.Number();
    info.hasInterrupt = isRaised_ != nullptr;
    return info;
}

uint8_t PciFunction::ReadConfig(uint32_t offset) const
{
    const Board::Access access(board_);
    const bool hidesBusMaster = offset == kCommandOffset && board_.Faults().noBusMastering;
    return config_.at(offset) & ~(hidesBusMaster ? kBusMaster : 0);
}

void PciFunction::WriteConfig(uint32_t offset, uint8_t value)
{
    const Board::Access access(board_);
    config_.at(offset) = value;
}

RegisterFile* PciFunction::BarAt(uint64_t physicalAddress)
{
    for (MemoryRange& bar : bars_) {
        if (bar.physicalAddress == physicalAddress)
            return &bar.registers;
    }
    return nullptr;
}

void PciFunction::UpdateInterrupt()
{
    const bool isRouted = config_[kInterruptLineOffset] == static_cast<uint8_t>(line_.Number()) &&
                          !board_.Faults().interruptsLost;
    line_.SetLevel(isRouted && isRaised_ && isRaised_());
}

void PciFunction::SetConfigWord(uint32_t offset, uint16_t value)
{
    config_[offset] = value & 0xFF;
    config_[offset + 1] = value >> 8;
}

} // namespace Sim
