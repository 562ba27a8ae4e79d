// HFM firmware files and the Intel HEX programs inside them, read as the cores read them at bring-up.
// Input that starts like a HEX record is read as bare HEX text, any other as an HFM file.
#include "framework/HfmImage.h"
#include "framework/IntelHex.h"

#include "Os.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The two services of the kernel that these readers use, without a simulated machine under them.
void OsMemCopy(void* destination, const void* source, size_t sizeBytes)
{
    std::memcpy(destination, source, sizeBytes);
}

void OsPrintk(const char*, ...) {}

namespace {

void ReadHex(const char* text, uint32_t length)
{
    Framework::IntelHex code(text, length);
    if (!code.Load())
        return;
    Framework::PsocBlock block;
    uint16_t address;
    for (uint32_t index = 0; index < code.GetBlockCount(); ++index)
        code.GetBlock(index, &address, block);
    code.GetSecurityData(block);
}

void ReadHfm(const std::uint8_t* data, uint32_t size)
{
    const Framework::CHfmImage image(data, size);
    if (!image.Validate())
        return;
    for (uint32_t index = 0; index < image.EntryCount(); ++index) {
        Framework::HfmItem item;
        if (image.GetEntry(index, item) && item.entry.type == HfmEntryType::Psoc)
            ReadHex(item.Text(), item.entry.dataBytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A copy of exactly the input's size, so that the sanitizer sees a read past its end.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto length = static_cast<uint32_t>(bytes.size());
    if (data[0] == ':')
        ReadHex(reinterpret_cast<const char*>(bytes.data()), length);
    else
        ReadHfm(bytes.data(), length);
    return 0;
}
