#include "sim/boards/video-bridge/LocalBuses.h"

namespace Sim::VideoBridge {
namespace {

constexpr uint32_t kPsocBus = 1;
constexpr uint32_t kReadBit = 1 << 24;
constexpr uint32_t kFirstDecoder = 0x80;
constexpr uint32_t kPsocDevice = 0xC0;

constexpr uint16_t kFactoryPsocVersion = 0x0103;
constexpr uint32_t kUnitCoarseGain = 0x20;
constexpr uint32_t kHighestCoarseGain = 0x3F;
constexpr uint32_t kUnityGain = 100;
constexpr uint32_t kZeroOffset = 128;

} // namespace

LocalBuses::LocalBuses(Board& board) : board_(board)
{
    decoders.fill({{kStandard, 0},
                   {kGain, kUnityGain},
                   {kGainU, kUnityGain},
                   {kGainV, kUnityGain},
                   {kOffset, kZeroOffset},
                   {kCoarseGain, kUnitCoarseGain},
                   {kFineGainLow, 0},
                   {kFineGainHigh, 4}});
    psocRegisters = {
        {kRun, 0}, {kVersion, 0}, {kMissingModules, 0}, {kWatchdogResets, 0}, {kApplicationTimeout, 0}};
    psoc.SetVersion(kFactoryPsocVersion);
}

std::optional<uint32_t> LocalBuses::Transact(uint32_t bus, uint32_t word)
{
    if (bus == kPsocBus && psoc.IsBlank())
        return std::nullopt;
    psocRegisters[kVersion] = psoc.Version();

    uint32_t* value = Find(bus, word);
    if (!value) {
        Fail("%s: nothing on local bus %u answers 0x%08X", board_.Name().c_str(), bus, word);
        return ~0u;
    }
    if (!(word & kReadBit))
        *value = word & (bus == kPsocBus ? 0xFFFF : 0xFF);
    // Without a signal the gain control runs into its stop.
    const bool isSearching = bus != kPsocBus && (word >> 8 & 0xFF) == kCoarseGain && board_.Faults().noVideo;
    return isSearching ? kHighestCoarseGain : *value;
}

PictureAdjustment LocalBuses::Adjustment(uint32_t input) const
{
    const std::map<uint8_t, uint32_t>& registers = decoders.at(input);
    const auto gain = [&](DecoderRegister number) {
        return static_cast<double>(registers.at(number)) / kUnityGain;
    };
    return {.lumaGain = gain(kGain),
            .lumaOffset = static_cast<double>(registers.at(kOffset)) - kZeroOffset,
            .cbGain = gain(kGainU),
            .crGain = gain(kGainV)};
}

uint32_t* LocalBuses::Find(uint32_t bus, uint32_t word)
{
    const auto find = [](std::map<uint8_t, uint32_t>& registers, uint32_t number) {
        const auto found = registers.find(static_cast<uint8_t>(number));
        return found != registers.end() ? &found->second : nullptr;
    };
    const uint32_t device = (word & ~kReadBit) >> 24;
    // Each of the PSoC's registers is a page of its own, and takes 16 bits.
    if (bus == kPsocBus)
        return device == kPsocDevice ? find(psocRegisters, word >> 16) : nullptr;
    const uint32_t input = (device - kFirstDecoder) / 2;
    return input < kInputCount ? find(decoders[input], word >> 8) : nullptr;
}

} // namespace Sim::VideoBridge
