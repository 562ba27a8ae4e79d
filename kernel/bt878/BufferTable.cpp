#include "BufferTable.h"

namespace Bt878 {

BufferTable::~BufferTable()
{
    while (CDmaBuffer* buffer = buffers_.TakeLast()) {
        buffer->Release();
    }
    for (OsDmaObject* dma : dma_) {
        if (dma != nullptr) {
            OsDeleteDmaObject(dma);
        }
    }
}

int32_t BufferTable::LockUserBuffer(const IoRequest& request)
{
    Protocol::LockBufferRequest range{};
    if (!request.Read(range) || !request.HasRoomFor<uint32_t>()) {
        return kInvalid;
    }
    const auto buffer = CRef<UserDmaBuffer>::Adopt(new (NonPagedPool) UserDmaBuffer(
        request.OwnerKey(), UserPointer(range.address), static_cast<uint32_t>(range.sizeBytes), false));
    if (!buffer) {
        return kNoMemory;
    }
    if (const int32_t result = buffer->Lock(); result != 0) {
        return result;
    }
    const int32_t index = AddBuffer(*buffer, kNoBufferSpace);
    return index < 0 ? index : request.Reply(index);
}

int32_t BufferTable::AllocateKernelBuffer(const IoRequest& request)
{
    uint64_t sizeBytes = 0;
    if (!request.Read(sizeBytes) || !request.HasRoomFor<Protocol::KernelBufferReply>()) {
        return kInvalid;
    }
    const auto buffer = CRef<KernelDmaBuffer>::Adopt(new (NonPagedPool) KernelDmaBuffer(request.OwnerKey()));
    if (!buffer) {
        return kNoMemory;
    }
    void* address = nullptr;
    if (const int32_t result = buffer->Create(static_cast<uint32_t>(sizeBytes), &address); result != 0) {
        return result;
    }
    const int32_t index = AddBuffer(*buffer, kNoMemory);
    if (index < 0) {
        return index;
    }
    return request.Reply(
        Protocol::KernelBufferReply{reinterpret_cast<uintptr_t>(address), static_cast<uint32_t>(index), 0});
}

int32_t BufferTable::AddBuffer(CDmaBuffer& buffer, int32_t noRoom)
{
    const CGuard lock(semaphore_);
    OsDmaObject* dma = DmaOfFirstCard();
    if (dma == nullptr || !buffer.MapPages(dma, 0)) {
        return kRefused;
    }
    const int32_t index = buffers_.AddEntry(&buffer);
    if (index < 0) {
        return noRoom;
    }
    buffer.AddRef();
    return index;
}

OsDmaObject* BufferTable::DmaOfFirstCard()
{
    for (uint32_t slot = 0; slot < cards_.Count(); ++slot) {
        const C878Video* chip = cards_[slot] != nullptr ? cards_[slot]->Chip(0) : nullptr;
        if (chip == nullptr) {
            continue;
        }
        if (dma_[slot] == nullptr) {
            dma_[slot] = chip->CreateDmaObject();
        }
        return dma_[slot];
    }
    return nullptr;
}

int32_t BufferTable::FreeBuffer(const IoRequest& request)
{
    uint32_t index = 0;
    if (request.inputSize != sizeof index || !request.Read(index)) {
        return kInvalid;
    }
    const CGuard lock(semaphore_);
    return CRef<CDmaBuffer>::Adopt(buffers_.FreeEntry(index)) ? 0 : kInvalid;
}

void BufferTable::FreeOwnedBy(uint32_t owner)
{
    const CGuard lock(semaphore_);
    while (CDmaBuffer* buffer = buffers_.Take([&](const CDmaBuffer& b) { return b.OwnerKey() == owner; })) {
        buffer->Release();
    }
}

CRef<CDmaBuffer> BufferTable::Find(uint32_t index)
{
    const CGuard lock(semaphore_);
    return CRef<CDmaBuffer>(buffers_[index]);
}

} // namespace Bt878
