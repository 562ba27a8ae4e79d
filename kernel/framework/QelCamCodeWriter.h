// Hands command code to a board's FPGA.
#pragma once

#include "framework/CriticalSection.h"
#include "framework/MemoryResource.h"

namespace Framework {

/// Where a board takes command code, and where it says that it has.
struct QelCamCodePort {
    const CMemoryResource* registers;
    Register data;
    Register status;
};

/// Writes the words to the data port, then reads the status once, which flushes the posted writes.
class CPgmQelCamCriticalSection final : public CCriticalSection {
public:
    CPgmQelCamCriticalSection(OsIrqHandle interrupt, const QelCamCodePort& port, const void* words,
                              uint32_t wordCount)
        : CCriticalSection(interrupt), port_(port), words_(words), wordCount_(wordCount)
    {
    }

private:
    bool Execute() override;

    QelCamCodePort port_;
    const void* words_;
    uint32_t wordCount_;
};

class QelCamCodeWriter {
public:
    QelCamCodeWriter(const CMemoryResource* registers, Register data, Register status, OsIrqHandle interrupt)
        : port_{registers, data, status}, interrupt_(interrupt)
    {
    }

    /// 0 when the board has taken the code. -1 when the size is 0 or not a multiple of 4, or the board
    /// does not answer within 100 ms. `code` must be kernel memory. Writers take turns.
    int32_t WriteQelCamCode(const void* code, uint32_t sizeBytes);

private:
    bool WaitUntilTaken() const;

    QelCamCodePort port_;
    OsIrqHandle interrupt_;
    CSemaphore semaphore_;
};

} // namespace Framework
