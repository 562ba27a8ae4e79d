#pragma once

#include "TestProtocol.h"
#include "sim/boards/CodeWordDecoder.h"
#include "sim/chips/Epec4816.h"
#include "sim/chips/MicrowireEeprom.h"
#include "sim/chips/Plx9656.h"
#include "sim/chips/Psoc.h"
#include "sim/chips/SpiFlash.h"

/// A board made of every shared chip. GO takes one grey picture into the pieces that the core has listed.
class TestBoard : public Sim::Board {
public:
    static constexpr uint16_t kVendorId = 0x1A6E;
    static constexpr uint16_t kSubsystemId = 0x0042;
    static constexpr char kDesign[] = "test";

    TestBoard(const Sim::BoardSlot& slot, TestProtocol::Bridge bridge);

    static Sim::BoardType Type(TestProtocol::Bridge bridge);

    Sim::Fpga fpga{*this, kDesign};
    Sim::MicrowireEeprom eeprom{*this, std::vector<uint8_t>(512, 0xFF)};
    Sim::SpiFlash flash;
    Sim::Psoc psoc;
    Sim::LocalMemory memory;
    std::optional<Sim::Plx9656> plx;
    std::optional<Sim::Epec4816> epec;

private:
    template <typename Bridge>
    void Wire(Bridge& bridge);
    void AddFpgaRegisters();
    void TakePicture();

    Sim::RegisterFile* registers_ = nullptr;
    Sim::CodeWordDecoder code_{Name(), 1, [this](auto...) { camera_.Start(code_.Unit(0).Period()); }};
    Sim::BoardTimer camera_{*this, [this] { TakePicture(); }};
    uint32_t frame_ = 0;
};
