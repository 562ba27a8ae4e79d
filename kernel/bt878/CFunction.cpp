#include "CFunction.h"

namespace Bt878 {

int32_t CFunction::Init(const t_DeviceInfo& info)
{
    constexpr uint32_t kPciCommand = 4;
    constexpr uint16_t kBusMaster = 0x4;

    info_ = info;
    uint16_t command = 0;
    OsPciReadConfigWord(info_.pciDevice, kPciCommand, &command);
    if ((command & kBusMaster) == 0) {
        OsPrintk("PELLIANQUELT: PCI Configuration error: device cannot act as a bus master!\n");
        return kRefused;
    }
    return Start();
}

CVideoFunction::~CVideoFunction()
{
    RemoveAllTransfers();
}

int32_t CVideoFunction::AddTransfer(const TransferRequest& transfer, const PlaneBuffers& buffers)
{
    COwned<CGenericRiscBuilder> builder(CreateBuilder());
    if (!builder) {
        return kNoMemory;
    }
    if (!builder->Setup(transfer, buffers)) {
        return kRefused;
    }
    const int32_t index = programs_.AddEntry(builder.Get());
    if (index < 0) {
        return kNoBufferSpace;
    }
    builder.Detach();
    return index;
}

int32_t CVideoFunction::RemoveTransfer(uint32_t index)
{
    const COwned<CGenericRiscBuilder> builder(programs_.FreeEntry(index));
    return builder ? 0 : kInvalid;
}

} // namespace Bt878
