#include "framework/HfmImage.h"

#include "framework/Basics.h"

namespace Framework {

CHfmImage::CHfmImage(const void* image, uint32_t sizeBytes)
    : bytes_(static_cast<const uint8_t*>(image)),
      sizeBytes_(image ? sizeBytes : 0),
      hasHeader_(Copy(0, &header_, sizeof header_))
{
}

bool CHfmImage::Validate() const
{
    if (!hasHeader_)
        return false;
    if (!IsHfmVersionSupported(header_)) {
        OsPrintk("HFM version %i does not match driver (version %i)\n", static_cast<int>(header_.version),
                 static_cast<int>(kHfmVersion));
        return false;
    }
    if (header_.totalBytes != sizeBytes_)
        return false;
    for (uint32_t index = 0; index < EntryCount(); ++index) {
        HfmItem item;
        if (!GetEntry(index, item))
            return false;
    }
    return true;
}

bool CHfmImage::GetEntry(uint32_t index, HfmItem& item) const
{
    uint32_t offset;
    if (index >= EntryCount() ||
        !Copy(sizeof(HfmHeader) + uint64_t{index} * sizeof offset, &offset, sizeof offset) ||
        !Copy(offset, &item.entry, sizeof item.entry))
        return false;
    const uint32_t dataOffset = offset + sizeof item.entry;
    item.data = bytes_ + dataOffset;
    return RangeFits(dataOffset, item.entry.dataBytes, sizeBytes_);
}

bool CHfmImage::Copy(uint64_t offset, void* destination, uint32_t lengthBytes) const
{
    if (!RangeFits(offset, lengthBytes, sizeBytes_))
        return false;
    OsMemCopy(destination, bytes_ + offset, lengthBytes);
    return true;
}

} // namespace Framework
