#include "TestBoard.h"

#include "sim/boards/BoardTable.h"

using namespace TestProtocol;

template <typename Bridge>
void TestBoard::Wire(Bridge& bridge)
{
    bridge.eeprom = &eeprom;
    bridge.localInterrupt = [this] { return (*registers_)[kFrameDone] != 0; };
    bridge.onReset = [this] { fpga.Reset(); };
    bridge.onDma1Data = [this](uint32_t address, std::span<const uint8_t> data) {
        memory.Write(address, data);
    };
}

TestBoard::TestBoard(const Sim::BoardSlot& slot, Bridge bridge) : Board(slot)
{
    Sim::PciFunction& function = AddFunction({kVendorId, bridge, kVendorId, kSubsystemId, 7, 3});
    if (bridge == kEpec4816) {
        Wire(epec.emplace(*this, function, fpga));
        epec->flash = &flash;
    } else {
        using enum Sim::Plx9656::Model;
        Wire(plx.emplace(*this, function, bridge == kPlx9656 ? Pci9656 : Pci9054));
    }
    registers_ = &function.AddBar(0x40000);
    function.AddBar(0x1000);
    AddFpgaRegisters();
}

Sim::BoardType TestBoard::Type(Bridge bridge)
{
    return {"test", "Test board", "testcore", Sim::MakeBoard<TestBoard>(bridge)};
}

void TestBoard::AddFpgaRegisters()
{
    Sim::RegisterFile& registers = *registers_;
    registers.SetGate([this] { return fpga.IsConfigured(); });
    registers.Add(kConfigurationPort).Ungated().OnWrite([this](uint32_t byte) { fpga.Feed(byte); });
    registers.Add(kSignature).ResetValue(kSignatureValue).ReadOnly();
    registers.Add(kFrameDone).WriteOneToClear();
    registers.Add(kPieceList);
    registers.Add(kPsocPins)
        .OnRead([this] { return psoc.ReadPinRegister(); })
        .OnWrite([this](uint32_t value) { psoc.WritePinRegister(value); });
    registers.Add(kCodeStatus).OnRead([this] { return Faults().stuckReadyBit ? 0 : 1; });
    registers.Add(kCodePort).OnWrite([this](uint32_t word) { code_.Feed(word); });
}

void TestBoard::TakePicture()
{
    const Sim::UnitSettings& unit = code_.Unit(0);
    const auto picture = Sim::TestCard{0, frame_++, unit.width, unit.height}.EncodePlane(unit.Format());
    Piece piece{};
    piece.link = (*registers_)[kPieceList];
    while (!(piece.link & kLinkLast)) {
        if (!DmaRead(piece.link & ~0xFu, {reinterpret_cast<uint8_t*>(&piece), sizeof piece}) ||
            !DmaWrite(uint64_t{piece.busAddressHigh} << 32 | piece.busAddressLow,
                      std::span(picture).subspan(piece.localAddress, piece.sizeBytes)))
            return;
    }
    (*registers_)[kFrameDone] = 1;
}
