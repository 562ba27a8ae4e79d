#pragma once

#include "sim/chips/LocalMemory.h"
#include "sim/chips/SerialDevice.h"

#include <vector>

namespace Sim {

/// A 16 MiB SPI flash. Programming only clears bits and wraps inside its 256-byte page; each erase or
/// program needs a write-enable of its own.
class SpiFlash : public SerialDevice {
public:
    enum class Command : uint8_t {
        PageProgram = 0x02,
        Read = 0x03,
        WriteEnable = 0x06,
        SectorErase = 0x20,
        BlockErase = 0xD8,
    };

    /// An erase or a program that was carried out.
    struct Operation {
        Command command;
        uint32_t address;
        uint32_t sizeBytes;

        bool operator==(const Operation&) const = default;
    };

    void SetPins(const SerialPins& pins) override;
    bool DataOut() const override { return dataOut_; }

    LocalMemory& Contents() { return memory_; }
    std::vector<Operation>& Operations() { return operations_; }

private:
    void ShiftIn(bool bit);
    void ShiftOut();
    void Finish();
    void Erase(Command command, uint32_t sizeBytes);
    void Program();
    bool Is(Command command) const;
    uint32_t Address() const;

    LocalMemory memory_{0xFF};
    std::vector<Operation> operations_;
    SerialPins pins_{.chipSelect = true};
    std::vector<uint8_t> received_;
    uint32_t bitCount_ = 0;
    bool hasClockFallen_ = false;
    bool isWriteEnabled_ = false;
    bool dataOut_ = true;
};

} // namespace Sim
