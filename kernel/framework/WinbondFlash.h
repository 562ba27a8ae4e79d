#pragma once

#include "framework/IoRequest.h"
#include "framework/PciBridge.h"

namespace Framework {

/// A 16 MiB serial flash. Its status is never read: each erase and program waits its worst-case time.
class WinbondFlash {
public:
    /// `channel` must outlive the object.
    void Attach(SpiChannel* channel);

    static bool IsRangeValid(uint32_t address, uint32_t lengthBytes);
    /// Both answer false, untouched, for an empty range or one that leaves the part.
    bool Read(uint32_t address, uint8_t* data, uint32_t lengthBytes);
    /// Erases every 4 KiB sector that the range touches, then programs the range.
    bool Write(uint32_t address, const uint8_t* data, uint32_t lengthBytes);

private:
    void Erase(uint32_t address, uint32_t lengthBytes);
    void Program(uint32_t address, const uint8_t* data, uint32_t lengthBytes);
    void EraseSector(uint32_t address);
    void EraseBlock(uint32_t address);
    void ProgramPage(uint32_t address, const uint8_t* data, uint32_t count);
    void WriteEnable();
    void SendCommand(uint8_t command, uint32_t address);

    SpiChannel* channel_ = nullptr;
};

/// The flash on a bridge's second set of pins, and its two requests. One request runs at a time.
/// Their input is the address and their output buffer carries the data.
class CBoardFlash {
public:
    int32_t WriteFlash(PciBridge& bridge, const IoRequest& request);
    int32_t ReadFlash(PciBridge& bridge, const IoRequest& request);

private:
    enum class Direction { Read, Write };

    int32_t Transfer(PciBridge& bridge, const IoRequest& request, Direction direction);

    CMutex mutex_;
};

} // namespace Framework
