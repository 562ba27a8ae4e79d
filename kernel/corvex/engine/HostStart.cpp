#include "corvex/engine/HostStart.h"

namespace Corvex {

void CHostStart::Execute()
{
    transfer.BuildChain(path_.chain.As(), path_.chain.BusAddress(), path_.chainBytes, path_.format);
    path_.controller.SetAddressAndLength(
        transfer.baseAddress + 16 * static_cast<uint32_t>(transfer.firstSlot), transfer.descriptorCount * 16);
    path_.bridge.EnableDma(path_.chain.BusAddress(), 1, false);
}

void CHostStart::Complete()
{
    path_.bridge.DisableDma(1);
    finish_(device_, *this);
}

} // namespace Corvex
