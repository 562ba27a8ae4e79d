#include "vantor-video-bridge-zanthe/common/Transfer.h"

using namespace Framework;

namespace Surfaces {
namespace {

constexpr uint32_t kLengthWord = 2;
constexpr uint32_t kLinkWord = 3;
constexpr uint32_t kLastDescriptor = 0x1000000;

} // namespace

CTransferInfoLocalMemory::CTransferInfoLocalMemory(uint32_t ownerKey, const DescriptorMemory& memory,
                                                   SurfaceSlot* surface)
    : CTransferInfo(ownerKey),
      pool_(memory.pool),
      writer_(memory.writer),
      surface_(surface),
      ownedSlots_(memory.pool.SlotCount(), PagedPool)
{
    baseAddress = memory.baseAddress;
}

TransferRef CTransferInfoLocalMemory::Create(uint32_t ownerKey, const DescriptorMemory& memory,
                                             SurfaceSlot* surface)
{
    auto transfer =
        TransferRef::Adopt(new (NonPagedPool) CTransferInfoLocalMemory(ownerKey, memory, surface));
    return transfer && transfer->ownedSlots_.IsValid() ? transfer : TransferRef();
}

int32_t CTransferInfoLocalMemory::AllocateDescriptorSlots(uint32_t count)
{
    const int32_t slot =
        count == 1 ? pool_.AllocateSlot(ownedSlots_) : pool_.AllocateSlots(ownedSlots_, count);
    if (firstSlot < 0)
        firstSlot = slot;
    return slot;
}

bool CTransferInfoLocalMemory::WriteDescriptor(const DmaDescriptor& descriptor, int32_t slot)
{
    return writer_.WriteLocalMemory(AddressOf(slot), &descriptor, sizeof descriptor);
}

bool CDescriptorChain::Append(uint32_t busAddress, uint32_t localWord, uint32_t lengthWord)
{
    const int32_t slot = transfer_.AllocateDescriptorSlot();
    if (slot < 0 || (pendingSlot_ >= 0 && !WritePending(transfer_.AddressOf(slot) | kToHost)))
        return false;
    pending_ = {{busAddress, localWord, lengthWord, 0}};
    pendingSlot_ = slot;
    return true;
}

bool CDescriptorChain::Finish(uint32_t endLink)
{
    pending_.words[kLengthWord] |= kLastDescriptor;
    return pendingSlot_ >= 0 && WritePending(endLink);
}

bool CDescriptorChain::WritePending(uint32_t link)
{
    pending_.words[kLinkWord] = link;
    return transfer_.WriteDescriptor(pending_, pendingSlot_);
}

} // namespace Surfaces
