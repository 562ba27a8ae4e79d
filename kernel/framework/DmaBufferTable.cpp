#include "framework/DmaBufferTable.h"

#include "framework/IoctlTable.h"
#include "protocol/GenericRequests.h"

namespace Framework {
namespace {

constexpr uint32_t kBothDirections = 0;

} // namespace

int32_t CDmaBufferTable::LockUserBuffer(const IoRequest& request, OsDmaObject* dma, bool allowAbove4Gb)
{
    Protocol::LockBufferRequest range;
    if (!request.Read(range) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    const auto buffer = CRef<UserDmaBuffer>::Adopt(
        new (NonPagedPool) UserDmaBuffer(request.OwnerKey(), CallerAddress(range.address),
                                         static_cast<uint32_t>(range.sizeBytes), allowAbove4Gb));
    if (!buffer)
        return kNoMemory;
    if (const int32_t result = buffer->Lock(); result != kOk)
        return result;
    if (!buffer->MapPages(dma, kBothDirections))
        return kRefused;
    const int32_t index = AddEntry(buffer.Get());
    return index < 0 ? kRefused : request.Reply(index);
}

int32_t CDmaBufferTable::AllocateKernelBuffer(const IoRequest& request, OsDmaObject* dma)
{
    uint64_t sizeBytes;
    if (!request.file || !request.Read(sizeBytes) || !request.HasRoomFor<Protocol::KernelBufferReply>())
        return kInvalid;
    const auto buffer = CRef<KernelDmaBuffer>::Adopt(new (NonPagedPool) KernelDmaBuffer(request.OwnerKey()));
    if (!buffer)
        return kNoMemory;
    void* address = nullptr;
    if (const int32_t result = buffer->Create(static_cast<uint32_t>(sizeBytes), &address); result != kOk)
        return result;
    if (!buffer->MapPages(dma, kBothDirections))
        return kRefused;
    const int32_t index = AddEntry(buffer.Get());
    if (index < 0)
        return kNoMemory;
    return request.Reply(
        Protocol::KernelBufferReply{reinterpret_cast<uintptr_t>(address), static_cast<uint32_t>(index), 0});
}

int32_t CDmaBufferTable::FreeBuffer(const IoRequest& request)
{
    uint32_t index;
    return ResultOf(request.Read(index) && FreeEntry(index));
}

} // namespace Framework
