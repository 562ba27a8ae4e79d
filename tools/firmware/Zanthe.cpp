#include "firmware/Zanthe.h"

namespace Firmware {
namespace {

constexpr uint32_t kBitstreamBytes = 166980;
constexpr size_t kSerialMemoryBytes = 2048;
constexpr size_t kNameOffset = 13;
constexpr size_t kEvolutionOffset = 30;

} // namespace

Bytes MakeEbonBitstream()
{
    return MakeBitstream("Ebon", 0, kBitstreamBytes);
}

Bytes MakeWennBitstream()
{
    return MakeBitstream("Wenn", 0, kBitstreamBytes);
}

Bytes MakeZantheSerialMemory(std::string_view boardName)
{
    return EepromImage(kSerialMemoryBytes)
        .PutNumber(0, 0)
        .PutText(kNameOffset, boardName)
        .PutText(kEvolutionOffset, "A01")
        .Build();
}

} // namespace Firmware
