#include "vantor-video-bridge-zanthe/video-bridge/EncoderPort.h"

#include "framework/PlxRegisters.h"

namespace VideoBridge {
namespace {

constexpr uint32_t kWordsPerLine = kCommandLineBytes / sizeof(uint16_t);
constexpr uint32_t kLineChannel = 1;

/// Reads the lane, and checks that the request carries whole records of that size.
bool ReadLane(const IoRequest& request, uint32_t recordBytes, uint32_t& lane)
{
    return request.Read(lane) && lane < kLaneCount && request.outputSize != 0 &&
           request.outputSize % recordBytes == 0;
}

} // namespace

bool CEncoderPort::AllocateLineBuffer(OsDmaObject* dma)
{
    CGuard guard(mutex_);
    return lineBuffer_ || lineBuffer_.Allocate(dma, kOsPageSize);
}

int32_t CEncoderPort::WriteCommandLines(const IoRequest& request)
{
    uint32_t lane;
    if (!ReadLane(request, kCommandLineBytes, lane))
        return kRefused;
    for (uint32_t offset = 0; offset < request.outputSize; offset += kCommandLineBytes) {
        if (!SendLine(lane, static_cast<const uint8_t*>(request.output) + offset))
            return kRefused;
    }
    return kOk;
}

bool CEncoderPort::SendLine(uint32_t lane, const uint8_t* line)
{
    constexpr uint32_t kLineTimeoutMs = 1000;

    CGuard guard(mutex_);
    if (!lineBuffer_ || !WaitUntilIdle(lane))
        return false;

    // A lane is wired to the low half of the bus only.
    for (uint32_t word = 0; word < kWordsPerLine; ++word)
        lineBuffer_.As<uint32_t>()[word] = line[2 * word] | line[2 * word + 1] << 8;

    bridge_.Write(Plx::kDmaPciAddress[kLineChannel], lineBuffer_.BusAddress());
    bridge_.Write(Plx::kDmaLocalAddress[kLineChannel], kLaneCommandPort.At(lane, kLaneStride).offset);
    bridge_.Write(Plx::kDmaSize[kLineChannel], kWordsPerLine * sizeof(uint32_t));
    bridge_.Write(Plx::kDmaDescriptor[kLineChannel], Plx::kEndOfChain | Plx::kInterruptAfterDescriptor);
    lineSent_.Clear();
    bridge_.Write8(Plx::kDmaCommand[kLineChannel], Plx::kDmaEnable | Plx::kDmaStart);

    // The wait only paces the lines: one whose interrupt is lost has gone out all the same.
    lineSent_.WaitFor(kLineTimeoutMs);
    return true;
}

bool CEncoderPort::WaitUntilIdle(uint32_t lane) const
{
    constexpr uint32_t kMaxChecks = 10001;

    for (uint32_t check = 0; check < kMaxChecks; ++check) {
        if (!(registers_.Read16(kLaneStatus.At(lane, kLaneStride)) & kLaneBusy))
            return true;
        StallMicroseconds(1);
    }
    return false;
}

int32_t CEncoderPort::WriteDeviceRegisters(const IoRequest& request)
{
    constexpr uint32_t kSettleUs = 10;

    uint32_t lane;
    DeviceRegisterWrite write;
    if (!ReadLane(request, sizeof write, lane))
        return kRefused;
    for (uint32_t offset = 0; offset < request.outputSize; offset += sizeof write) {
        OsMemCopy(&write, static_cast<const uint8_t*>(request.output) + offset, sizeof write);
        registers_.Write16(kLaneData.At(lane, kLaneStride), write.value);
        registers_.Write16(kLaneAddress.At(lane, kLaneStride), write.address | kLaneWrite);
        SleepMicroseconds(kSettleUs);
    }
    return kOk;
}

} // namespace VideoBridge
