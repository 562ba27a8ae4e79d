// What the core writes to the places of the I/O modules on a chip's I2C bus.
#pragma once

#include "sim/boards/bt878/PellianBoard.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Testing {

/// Stands at the I/O module addresses of one chip's bus and notes each byte written there as "30:51"
/// (address, then byte, in hex), passing it on to the module fitted at that address, if any. It takes the
/// address byte for every address, so that a probe of an empty place shows its byte too; the place then
/// refuses that byte, and the master sees the same refusal as without it. It is made for the probe, which
/// only writes. Attach it before the core probes.
class ModuleBusRecorder {
public:
    static constexpr uint8_t kModuleAddresses[] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x37};

    /// `fitted` lists the addresses of the modules that the board has on that bus.
    ModuleBusRecorder(Sim::PellianBoard& board, uint32_t chip, const std::vector<uint8_t>& fitted)
    {
        const Sim::Board::Access access(board);
        for (size_t index = 0; index < std::size(places_); ++index) {
            Place& place = places_[index];
            place.owner = this;
            place.address = kModuleAddresses[index];
            if (std::ranges::find(fitted, place.address) != fitted.end())
                place.module = &board.ModuleAt(place.address);
            board.Chip(chip).i2c.Attach(place.address, place);
        }
    }
    ModuleBusRecorder(const ModuleBusRecorder&) = delete;
    ModuleBusRecorder& operator=(const ModuleBusRecorder&) = delete;

    /// Read with the board locked, or once the core is done with the bus.
    std::vector<std::string> writes;

private:
    struct Place final : Sim::I2cDevice {
        bool Write(uint32_t position, uint8_t byte) override
        {
            char text[8];
            std::snprintf(text, sizeof text, "%02X:%02X", address, byte);
            owner->writes.emplace_back(text);
            return module != nullptr && module->Write(position, byte);
        }
        uint8_t Read(uint32_t position) override { return module != nullptr ? module->Read(position) : 0xFF; }

        ModuleBusRecorder* owner = nullptr;
        uint8_t address = 0;
        Sim::I2cDevice* module = nullptr;
    };

    Place places_[std::size(kModuleAddresses)];
};

} // namespace Testing
