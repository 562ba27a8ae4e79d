#include "framework/QelCamCodeWriter.h"

#include "framework/Results.h"

namespace Framework {
namespace {

constexpr uint32_t kCodeTaken = 1 << 0;
constexpr uint32_t kMaxPolls = 100;

} // namespace

bool CPgmQelCamCriticalSection::Execute()
{
    CopyToRegisters(words_, *port_.registers, port_.data, wordCount_);
    port_.registers->Read(port_.status);
    return true;
}

int32_t QelCamCodeWriter::WriteQelCamCode(const void* code, uint32_t sizeBytes)
{
    if (sizeBytes == 0 || sizeBytes % sizeof(uint32_t) != 0)
        return kRefused;
    CGuard guard(semaphore_);
    CPgmQelCamCriticalSection section(interrupt_, port_, code, sizeBytes / sizeof(uint32_t));
    return ResultOf(section.Run() && WaitUntilTaken());
}

bool QelCamCodeWriter::WaitUntilTaken() const
{
    for (uint32_t poll = 0; !(port_.registers->Read(port_.status) & kCodeTaken); ++poll) {
        if (poll == kMaxPolls)
            return false;
        OsSleep(1);
    }
    return true;
}

} // namespace Framework
