// A V3 core, built once for each board record; TQ_V3_BOARD names the record.
#include "framework/Core.h"
#include "protocol/V3Boards.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {
namespace {

namespace Wire = Protocol::V3;

constexpr size_t kBoardIndex = Wire::BoardIndexNamed(TQ_V3_BOARD);
static_assert(kBoardIndex < Wire::kBoardCount, "TQ_V3_BOARD names no V3 board record");
constexpr const Wire::BoardRecord& kBoard = Wire::kBoards[kBoardIndex];

/// A message built at compile time from the record's names. A text too long for it fails the build.
struct Text {
    char chars[64] = {};
};

constexpr Text Join(const char* first, const char* second, const char* third = "")
{
    Text text;
    size_t length = 0;
    const char* const parts[] = {first, second, third};
    for (const char* part : parts) {
        while (*part != '\0')
            text.chars[length++] = *part++;
    }
    text.chars[length] = '\0';
    return text;
}

constexpr Text UpperCase(const char* name)
{
    Text text;
    size_t length = 0;
    for (; name[length] != '\0'; ++length) {
        const char c = name[length];
        text.chars[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    text.chars[length] = '\0';
    return text;
}

constexpr Text kMessagePrefix = Join(UpperCase(kBoard.name).chars, ".SYS");
constexpr Text kTypeLine = Join("Type: VANTOR ", kBoard.title, "\n");
constexpr Text kLoadMessage = Join("Loading VANTOR ", kBoard.title, " driver\n");
constexpr Text kUnloadMessage = Join("Unloading VANTOR ", kBoard.title, " Driver\n");
constexpr Text kProcBanner = Join("Zendrel VANTOR ", kBoard.title, " driver version");

constexpr V3Model kModel{
    .driverName = kBoard.name,
    .messagePrefix = kMessagePrefix.chars,
    .typeLine = kTypeLine.chars,
    .descriptorSlots = kBoard.descriptorSlots,
    .widthAlignment = kBoard.widthAlignment,
    .engineCount = kBoard.engineCount,
    .hasSerialPorts = kBoard.hasSerialPorts,
};

} // namespace
} // namespace V3

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = V3::kBoard.name,
    .loadMessage = V3::kLoadMessage.chars,
    .unloadMessage = V3::kUnloadMessage.chars,
    .procBanner = V3::kProcBanner.chars,
    .createDevice = Framework::CreateFromBuild<V3::kModel, V3::CreateV3Device>,
};
