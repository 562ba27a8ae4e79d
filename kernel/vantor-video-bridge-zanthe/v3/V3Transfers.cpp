// Descriptor chains in on-board memory, and the DMA engines that walk them.
#include "framework/CriticalSection.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

using Surfaces::Transfer;
using Surfaces::TransferRef;

namespace V3 {

uint32_t StatusRecordBytes(uint32_t kind)
{
    switch (kind) {
    case 1:
    case 3: return 0x18;
    case 2:
    case 6: return 0x30;
    case 4: return 0x20;
    default: return 0;
    }
}

uint32_t CV3Device::AlignedWidth(uint32_t widthBytes) const
{
    const uint32_t alignment = model_.widthAlignment;
    return (widthBytes + alignment - 1) / alignment * alignment;
}

TransferRef CV3Device::NewTransfer(uint32_t ownerKey, const TransferRequest& request)
{
    TransferRef transfer = NewTransfer(ownerKey, request, 0);
    if (transfer && model_.engineCount > 1) {
        transfer->twin = NewTransfer(ownerKey, request, 1);
        if (!transfer->twin)
            return {};
    }
    return transfer;
}

TransferRef CV3Device::NewTransfer(uint32_t ownerKey, const TransferRequest& request, uint32_t engine)
{
    Engine& state = EngineAt(engine);
    const Surfaces::DescriptorMemory memory{state.pool, state.writer, kEngineBase[engine]};
    Surfaces::SurfaceSlot* surface = request.surfaceSlot >= 0 ? surfaces_.Find(request.surfaceSlot) : nullptr;
    TransferRef transfer = Transfer::Create(ownerKey, memory, surface);
    if (transfer)
        transfer->surfaceSlot = request.surfaceSlot;
    return transfer;
}

bool CV3Device::BuildChains(Transfer& transfer, const TransferRequest& request)
{
    for (Transfer* engine = &transfer; engine; engine = engine->twin.Get()) {
        const bool built = engine->Surface() ? BuildLineDescriptors(*engine, request)
                                             : BuildStatusDescriptors(*engine, request);
        if (!built)
            return false;
    }
    return true;
}

bool CV3Device::BuildLineDescriptors(Transfer& transfer, const TransferRequest& request)
{
    const uint32_t planes = request.planeCount;
    for (uint32_t plane = 0; plane < planes; ++plane) {
        transfer.planes[plane] = Buffers().Acquire(request.buffers[plane]);
        if (!transfer.planes[plane])
            return false;
    }
    const uint32_t width = AlignedWidth(request.lineBytes);
    const uint32_t pitch = Max(width, request.pitchBytes);
    const uint32_t lines = request.lineCount;
    const uint32_t base = transfer.baseAddress;
    const uint64_t slotCount = uint64_t{lines} * planes + 1;
    if (lines == 0 || slotCount > model_.descriptorSlots || !commonBuffer_)
        return false;
    const int32_t first = transfer.AllocateDescriptorSlots(static_cast<uint32_t>(slotCount));
    if (first < 0)
        return false;

    int32_t header = -1;
    if (request.headerBytes > 0) {
        header = transfer.AllocateDescriptorSlot();
        const DmaDescriptor descriptor{
            {commonBuffer_.BusAddress(), base, request.headerBytes | kNoStoreFlag, base | kToHost}};
        if (header < 0 || !transfer.WriteDescriptor(descriptor, header))
            return false;
    }

    int64_t position = request.firstLineOffset;
    if (request.bottomUp)
        position += int64_t{lines - 1} * pitch;
    for (uint32_t line = 0; line < lines; ++line) {
        for (uint32_t plane = 0; plane < planes; ++plane) {
            CDmaBuffer& buffer = *transfer.planes[plane];
            if (position < 0 || !RangeFits(static_cast<uint64_t>(position), width, buffer.Size()))
                return false;
            int32_t slot = first + static_cast<int32_t>(line * planes + plane);
            uint32_t offset = static_cast<uint32_t>(position);
            uint32_t remaining = width;
            for (;;) {
                uint64_t busAddress;
                uint32_t contiguous;
                if (!buffer.GetBusAddress(offset, busAddress, contiguous, false))
                    return false;
                const uint32_t piece = Min(remaining, contiguous);
                DmaDescriptor descriptor{
                    {static_cast<uint32_t>(busAddress), (plane << 16) + base + 16 * line, piece, 0}};
                transfer.planeBytes[0] += piece;
                offset += piece;
                remaining -= piece;
                if (remaining == 0) {
                    if (header >= 0) {
                        descriptor.words[3] = transfer.AddressOf(header) | kToHost;
                    } else {
                        descriptor.words[2] |= kLastPieceFlag;
                        descriptor.words[3] = base | kToHost;
                    }
                    if (!transfer.WriteDescriptor(descriptor, slot))
                        return false;
                    break;
                }
                const int32_t next = transfer.AllocateDescriptorSlot();
                descriptor.words[3] = transfer.AddressOf(next) | kToHost;
                if (next < 0 || !transfer.WriteDescriptor(descriptor, slot))
                    return false;
                slot = next;
            }
        }
        position += request.bottomUp ? -int64_t{pitch} : int64_t{pitch};
    }
    transfer.storedBytes = transfer.planeBytes[0];
    return WriteStatusDescriptor(transfer, first + static_cast<int32_t>(lines * planes), request.statusKind);
}

bool CV3Device::BuildStatusDescriptors(Transfer& transfer, const TransferRequest& request)
{
    const uint32_t width = AlignedWidth(request.lineBytes);
    const uint64_t count = uint64_t{request.lineCount} * request.planeCount;
    if (count + 1 > model_.descriptorSlots || !commonBuffer_)
        return false;
    const int32_t first = transfer.AllocateDescriptorSlots(static_cast<uint32_t>(count + 1));
    if (first < 0)
        return false;
    const uint32_t base = transfer.baseAddress;
    for (uint32_t index = 0; index < count; ++index) {
        const DmaDescriptor descriptor{{commonBuffer_.BusAddress(), base + 16 * index,
                                        (width + request.headerBytes) | kNoStoreFlag, base | kToHost}};
        if (!transfer.WriteDescriptor(descriptor, first + static_cast<int32_t>(index)))
            return false;
    }
    return WriteStatusDescriptor(transfer, first + static_cast<int32_t>(count), request.statusKind);
}

bool CV3Device::WriteStatusDescriptor(Transfer& transfer, int32_t slot, uint32_t kind)
{
    const uint32_t base = transfer.baseAddress;
    const DmaDescriptor descriptor{{commonBuffer_.BusAddress(), base | kStatusLocalWord,
                                    StatusRecordBytes(kind) | kStatusFlag, base | kEndOfTransfer}};
    return transfer.WriteDescriptor(descriptor, slot);
}

// ---- The engines ----

bool CV3Device::StartDmaEngines()
{
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        const uint32_t base = kEngineBase[engine];
        const DmaDescriptor idle{
            {commonBuffer_.BusAddress(), base | kIdleLocalWord, kIdleLength, base | kToHost}};
        if (!EngineAt(engine).writer.Write(&idle, sizeof idle, base, true))
            return false;
        registers_.Write(AtEngine(kEngineDescriptorBase, engine), base);
        RunApartFromInterrupt(InterruptHandle(),
                              [&] { SetTransferControl(kEngineRunning, 0xFFFFFFFF, engine); });
        bridge_.EnableDma(base, engine, true);
    }
    isDmaStarted_ = true;
    return true;
}

void CV3Device::StopEngine(uint32_t engine)
{
    RunApartFromInterrupt(InterruptHandle(),
                          [&] { SetTransferControl(kStopAllTransfers, 0xFFFFFFFF, engine); });
    bridge_.DisableDma(engine);
}

void CV3Device::StopAllDma()
{
    for (uint32_t engine = model_.engineCount; engine-- > 0;)
        StopEngine(engine);
    isDmaStarted_ = false;
}

void CV3Device::SetTransferControl(uint32_t value, uint32_t mask, uint32_t engine)
{
    Engine& state = EngineAt(engine);
    const Register reg = AtEngine(kTransferControl, engine);
    registers_.Write(reg, value);
    const uint32_t control = registers_.Read(reg);
    AtomicOr(&state.completions, ~control & state.lastControl & ~mask);
    state.lastControl = control;
}

void CV3Device::StartTransfer(const DmaChannel& channel, const Transfer* transfer)
{
    const uint32_t pointer = transfer && transfer->firstSlot >= 0
                                 ? transfer->AddressOf(transfer->firstSlot) & kLocalAddressMask
                                 : 0;
    registers_.Write(ChannelRegister(channel.Number(), kDescriptorPointer), pointer);
    registers_.Write(ChannelRegister(channel.Number(), kChannelArm), 1);
    RunApartFromInterrupt(InterruptHandle(), [&] {
        SetTransferControl(kTransferField[channel.Number()](kTransferStart), 0, channel.Engine());
    });
}

} // namespace V3
