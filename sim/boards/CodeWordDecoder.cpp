#include "sim/boards/CodeWordDecoder.h"

#include "sim/Failure.h"

#include <algorithm>
#include <utility>

namespace Sim {
namespace {

using Protocol::Opcode;

constexpr std::pair<Opcode, uint32_t UnitSettings::*> kSettings[] = {
    {Opcode::Width, &UnitSettings::width},
    {Opcode::Height, &UnitSettings::height},
    {Opcode::PixelSize, &UnitSettings::pixelBytes},
    {Opcode::Planes, &UnitSettings::planes},
    {Opcode::BufferStart, &UnitSettings::bufferStart},
    {Opcode::LutBank, &UnitSettings::lutBank},
    {Opcode::Period, &UnitSettings::periodUs},
    {Opcode::TriggerMode, &UnitSettings::triggerMode},
    {Opcode::Count, &UnitSettings::count},
    {Opcode::Depth, &UnitSettings::depthBits},
    {Opcode::Segment, &UnitSettings::segmentPixels},
    {Opcode::Group, &UnitSettings::groupLines},
};

struct FormatRow {
    uint32_t pixelBytes;
    uint32_t planes;
    PixelFormat format;
};

constexpr FormatRow kFormats[] = {
    {1, 1, PixelFormat::Y8},    {2, 1, PixelFormat::Y16},       {3, 1, PixelFormat::Bgr24},
    {4, 1, PixelFormat::Bgr32}, {1, 3, PixelFormat::PlanarRgb}, {2, 3, PixelFormat::PlanarRgb16},
};

bool IsKnown(Opcode opcode)
{
    return std::ranges::count(Protocol::kOpcodeNames, opcode, &Protocol::OpcodeName::opcode) != 0;
}

} // namespace

SampleFormat UnitSettings::Format() const
{
    for (const FormatRow& row : kFormats) {
        if (row.pixelBytes == pixelBytes && row.planes == planes)
            return {row.format, std::clamp(depthBits, 8u, 16u)};
    }
    Fail("no picture has %u planes of %u bytes a pixel", planes, pixelBytes);
    return {PixelFormat::Y8};
}

CodeWordDecoder::CodeWordDecoder(std::string boardName, uint32_t unitCount, ActionHandler onAction)
    : boardName_(std::move(boardName)), units_(unitCount), onAction_(std::move(onAction))
{
}

void CodeWordDecoder::Feed(uint32_t word)
{
    if (command_)
        Execute(*std::exchange(command_, std::nullopt), word);
    else
        command_ = word;
}

void CodeWordDecoder::Reset()
{
    std::ranges::fill(units_, UnitSettings{});
    command_.reset();
}

void CodeWordDecoder::Execute(uint32_t command, uint32_t value)
{
    const Opcode opcode = Protocol::OpcodeOf(command);
    const uint32_t unit = Protocol::UnitOf(command);
    if (!IsKnown(opcode) || unit >= units_.size() || command != Protocol::CommandWord(opcode, unit)) {
        Fail("%s: unknown code word 0x%08X", boardName_.c_str(), command);
        return;
    }
    for (const auto& [settingOpcode, setting] : kSettings) {
        if (settingOpcode == opcode) {
            units_[unit].*setting = value;
            return;
        }
    }
    onAction_(opcode, unit, value);
}

} // namespace Sim
