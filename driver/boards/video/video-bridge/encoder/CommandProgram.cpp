#include "CommandProgram.h"

#include <algorithm>
#include <cassert>

namespace Talvo {
namespace {

constexpr size_t kFirstPayloadWord = 2;
constexpr size_t kPayloadWords = 28;
constexpr size_t kWindowWords = 512;
constexpr uint32_t kPagesPerWindow = 256;
constexpr uint16_t kMemorySpace = 0x8000;

/// Splits off and answers at most `count` leading words.
std::span<const uint16_t> Take(std::span<const uint16_t>& words, size_t count)
{
    const auto taken = words.first(std::min(count, words.size()));
    words = words.subspan(taken.size());
    return taken;
}

CommandLine MakeBlockLine(uint16_t kind, size_t wordAddress, std::span<const uint16_t> words)
{
    CommandLine line{static_cast<uint16_t>(kind + words.size()),
                     static_cast<uint16_t>(kMemorySpace + wordAddress)};
    std::ranges::copy(words, line.begin() + kFirstPayloadWord);
    return line;
}

} // namespace

CommandLine MakeRegisterLine(std::span<const RegisterWrite> writes)
{
    assert(2 * writes.size() <= kPayloadWords);
    CommandLine line{static_cast<uint16_t>(kRegisterLine + writes.size())};
    size_t word = kFirstPayloadWord;
    for (const RegisterWrite& write : writes) {
        line[word++] = static_cast<uint16_t>(write.address);
        line[word++] = static_cast<uint16_t>(write.value);
    }
    return line;
}

CommandLine WithTrailer(CommandLine line, uint32_t trailer)
{
    line[kWordsPerLine - 2] = 1;
    line[kWordsPerLine - 1] = static_cast<uint16_t>(trailer);
    return line;
}

std::vector<uint16_t> ToWords(std::span<const uint8_t> bytes)
{
    std::vector<uint16_t> words(bytes.size() / 2);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return words;
}

void CommandProgram::Clear()
{
    lines_.clear();
    overflowed_ = false;
}

void CommandProgram::Append(const CommandLine& line)
{
    if (lines_.size() == kMaxLines) {
        overflowed_ = true;
        return;
    }
    lines_.push_back(line);
}

void CommandProgram::AppendRegisters(std::initializer_list<RegisterWrite> writes)
{
    Append(MakeRegisterLine(writes));
}

void CommandProgram::AppendVerbatim(std::span<const uint16_t> words)
{
    while (!words.empty()) {
        CommandLine line{};
        std::ranges::copy(Take(words, kWordsPerLine), line.begin());
        Append(line);
    }
}

void CommandProgram::AppendMemoryBlock(uint16_t wordAddress, std::span<const uint16_t> words)
{
    for (size_t address = wordAddress; !words.empty(); address += kPayloadWords) {
        Append(MakeBlockLine(kMemoryBlockLine, address, Take(words, kPayloadWords)));
    }
}

void CommandProgram::AppendDownload(uint32_t firstPage, std::span<const uint8_t> bytes)
{
    const std::vector<uint16_t> allWords = ToWords(bytes);
    std::span<const uint16_t> words = allWords;
    for (uint32_t page = firstPage; !words.empty(); page += kPagesPerWindow) {
        // The window's last line names the page, which makes the encoder copy the window out.
        auto window = Take(words, kWindowWords);
        const auto body = Take(window, (window.size() - 1) / kPayloadWords * kPayloadWords);
        AppendMemoryBlock(kWindowAddress, body);
        CommandLine last = MakeBlockLine(kWindowEndLine, kWindowAddress + body.size(), window);
        last.back() = static_cast<uint16_t>(page / kPagesPerWindow);
        Append(last);
    }
}

} // namespace Talvo
