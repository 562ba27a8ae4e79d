// The board classes of the 3G cores.
#pragma once

#include "corvex/3g/Corvex3GDevice.h"

namespace Corvex {

/// What the three classes share: a faster UART clock and descriptors of at most 8 KiB, with the
/// planes of a line taking turns in pieces of 4 KiB.
class CCorvex3GBoard : public CCorvex3GDevice {
public:
    uint32_t GetSerialClockPeriod() const override { return 8; }
    int32_t GetMaxPlanarBlockSize() const override { return 0x1000; }
    uint32_t GetMaxTransferSize() const override { return 0x2000; }
    bool MayDescriptorsSpanSeveralLines() const override { return true; }
};

class CorvexB1Device final : public CCorvex3GBoard {
public:
    int32_t GetProcInfoString(char* buffer) override { return OsSprintf(buffer, "Type: Corvex B1\n"); }
};

/// Builds every image line by line, and loads each table into the windows of both grabbers.
class CorvexB2Device final : public CCorvex3GBoard {
public:
    int32_t GetProcInfoString(char* buffer) override { return OsSprintf(buffer, "Type: Corvex B2\n"); }
    bool MayDescriptorsSpanSeveralLines() const override { return false; }

protected:
    int32_t WriteBoardMemoryBlock(const void* data, uint32_t sizeBytes, uint32_t offset) override
    {
        constexpr uint32_t kSecondGrabberWindow = 0x10000000;
        const int32_t result =
            CCorvex3GBoard::WriteBoardMemoryBlock(data, sizeBytes, offset + kSecondGrabberWindow);
        return result != kOk ? result : CCorvex3GBoard::WriteBoardMemoryBlock(data, sizeBytes, offset);
    }
};

class CorvexFm1Device final : public CCorvex3GBoard {
public:
    int32_t GetProcInfoString(char* buffer) override { return OsSprintf(buffer, "Type: Corvex FM1\n"); }
};

} // namespace Corvex
