// What a V3 core tells the framework about itself, made from its board's record.
#pragma once

#include "framework/Core.h"
#include "protocol/V3Boards.h"
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {

/// A message built at compile time from the record's names. A text too long for it fails the build.
struct CoreText {
    char chars[64] = {};
};

constexpr CoreText JoinText(const char* first, const char* second, const char* third = "")
{
    CoreText text;
    size_t length = 0;
    const char* const parts[] = {first, second, third};
    for (const char* part : parts) {
        while (*part != '\0')
            text.chars[length++] = *part++;
    }
    text.chars[length] = '\0';
    return text;
}

constexpr CoreText UpperCaseText(const char* name)
{
    CoreText text;
    size_t length = 0;
    for (; name[length] != '\0'; ++length) {
        const char c = name[length];
        text.chars[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    text.chars[length] = '\0';
    return text;
}

/// The core of the board that `records[index]` describes: its driver name is the record's name, whose
/// upper-case form starts the board's messages. The array is named whole, since a template argument may not
/// name an element of it.
template <const auto& records, size_t index>
struct CoreOf {
    static constexpr const Protocol::V3::BoardRecord& record = records[index];

    static constexpr CoreText kMessagePrefix = JoinText(UpperCaseText(record.name).chars, ".SYS");
    static constexpr CoreText kTypeLine = JoinText("Type: VANTOR ", record.title, "\n");
    static constexpr CoreText kLoadMessage = JoinText("Loading VANTOR ", record.title, " driver\n");
    static constexpr CoreText kUnloadMessage = JoinText("Unloading VANTOR ", record.title, " Driver\n");
    static constexpr CoreText kProcBanner = JoinText("Zendrel VANTOR ", record.title, " driver version");

    static constexpr V3Model kModel{
        .driverName = record.name,
        .messagePrefix = kMessagePrefix.chars,
        .typeLine = kTypeLine.chars,
        .descriptorSlots = record.descriptorSlots,
        .widthAlignment = record.widthAlignment,
        .engineCount = record.engineCount,
        .hasSerialPorts = record.hasSerialPorts,
    };

    static constexpr Framework::CoreDescription kDescription{
        .driverName = record.name,
        .loadMessage = kLoadMessage.chars,
        .unloadMessage = kUnloadMessage.chars,
        .procBanner = kProcBanner.chars,
        .createDevice = Framework::CreateFromBuild<kModel, CreateV3Device>,
    };
};

} // namespace V3
