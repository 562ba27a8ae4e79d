#include "sim/chips/Bt878.h"

#include "protocol/BitField.h"

namespace Sim {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kVendorId = 0x109E;
constexpr uint16_t kVideoDeviceId = 0x036E;
constexpr uint16_t kAudioDeviceId = 0x0878;
constexpr uint32_t kBarBytes = 0x1000;

// The decoder.
constexpr uint32_t kDeviceStatus = 0x000;
constexpr uint32_t kPllLockLost = 0x04;
constexpr uint32_t kVideoPresent = 0x80;
constexpr uint32_t kInputFormat = 0x004;
constexpr uint32_t kSoftReset = 0x07C;
constexpr uint32_t kColourFormat = 0x0D4;   ///< a nibble for each field, the first field's on top
constexpr uint32_t kCaptureControl = 0x0DC; ///< bit 1 enables the first field, bit 0 the second
constexpr uint32_t kPllRegisters[] = {0x0F0, 0x0F4, 0x0F8};

// The picture controls, each a byte. The gains have nine bits, the top one in each field's control.
constexpr uint32_t kBrightness = 0x028; ///< signed, added to the luma
constexpr uint32_t kContrast = 0x030;   ///< luma gain
constexpr uint32_t kSaturationU = 0x034;
constexpr uint32_t kSaturationV = 0x038;
constexpr uint32_t kHue = 0x03C; ///< signed, turns the chroma by up to a quarter turn either way
constexpr Protocol::BitField kByte{0, 8};
constexpr Protocol::BitField kGainTopBit{8, 1};
constexpr double kHueDegreesPerStep = 90.0 / 128;

struct Gain {
    uint32_t lowByte;          ///< the register of the low eight bits
    Protocol::BitField topBit; ///< in the field's control register
    uint32_t unity;            ///< the value that leaves the picture as it is, and the reset value
};

constexpr Gain kContrastGain{kContrast, {2, 1}, 0xD8};
constexpr Gain kSaturationUGain{kSaturationU, {1, 1}, 0xFE};
constexpr Gain kSaturationVGain{kSaturationV, {0, 1}, 0xB4};

// These exist once for the second field and, further on, once for the first.
constexpr uint32_t kFirstFieldBank = 0x080;
constexpr uint32_t kCrop = 0x00C; ///< the top two bits of each of the next four
constexpr uint32_t kActiveLines = 0x014;
constexpr uint32_t kActivePixels = 0x01C;
constexpr uint32_t kControl = 0x02C;
constexpr uint32_t kSeparateChroma = 0x40;
constexpr uint32_t kVerticalScaleHigh = 0x04C;
constexpr uint32_t kVerticalScaleLow = 0x050;

struct ResetValue {
    uint32_t offset;
    uint32_t value;
};

// 640 x 480 from an NTSC signal, with the picture as the camera sends it. The unnamed ones tune the
// decoder, which the model leaves as it is.
constexpr ResetValue kFieldRegisters[] = {
    {kCrop, 0x12},
    {0x010, 0x16},
    {kActiveLines, 0xE0},
    {0x018, 0x78},
    {kActivePixels, 0x80},
    {0x020, 0x02},
    {0x024, 0xAC},
    {kControl, 0x20},
    {0x040, 0x00},
    {kVerticalScaleHigh, 0x60},
    {kVerticalScaleLow, 0x00},
    {0x06C, 0x00},
};
constexpr ResetValue kCommonRegisters[] = {
    {kInputFormat, 0x58},
    {0x008, 0x00},
    {kBrightness, 0x00},
    {kContrast, kContrastGain.unity},
    {kSaturationU, kSaturationUGain.unity},
    {kSaturationV, kSaturationVGain.unity},
    {kHue, 0x00},
    {0x044, 0xCF},
    {0x048, 0x00},
    {0x060, 0x70},
    {0x064, 0x5D},
    {0x068, 0x82},
    {0x078, 0x7F},
    {0x080, 0x00},
    {0x084, 0x00},
    {0x0B0, 0x00},
    {0x0B4, 0x00},
    {kColourFormat, 0x00},
    {0x0D8, 0x00},
    {kCaptureControl, 0x00},
    {0x0E0, 0x00},
    {0x0E4, 0x00},
    {0x0E8, 0x00},
};

// Interrupts, DMA, I2C and GPIO.
constexpr uint32_t kInterruptStatus = 0x100;
constexpr uint32_t kInterruptMask = 0x104;
constexpr uint32_t kVsync = 0x2;
constexpr uint32_t kI2cDone = 0x100;
constexpr uint32_t kGpioInterrupt = 0x200;
constexpr uint32_t kRiscInterrupt = 0x800;
constexpr uint32_t kFifoResync = 0x4000;
constexpr uint32_t kSecondField = 1 << 24;
constexpr uint32_t kI2cAcknowledged = 1 << 25;
constexpr uint32_t kRiscEnabled = 1 << 27;
constexpr uint32_t kRiscMarksShift = 28;

constexpr uint32_t kDmaControl = 0x10C;
constexpr uint32_t kDmaEnable = 0x3;
constexpr uint32_t kInterruptPinInverted = 0x4000;

constexpr uint32_t kI2c = 0x110;
constexpr uint32_t kI2cNoStop = 0x20;
constexpr uint32_t kI2cNoStart = 0x10;
constexpr uint32_t kI2cThirdByte = 0x04;

constexpr uint32_t kRiscStart = 0x114;
constexpr uint32_t kGpioOutputEnable = 0x118;
constexpr uint32_t kRiscCounter = 0x120;
constexpr uint32_t kGpioData = 0x200;
constexpr uint32_t kAllPins = 0xFFFFFF;

// Within a field: how long DMA may still start, and how long before the next VSYNC things happen.
constexpr Duration kBlanking = 1ms;
constexpr Duration kLastLineLead = 2ms;
constexpr Duration kFieldComingLead = 400us;

struct ColourFormat {
    uint32_t code;
    PixelFormat pixels;
    uint32_t chromaDivisor;
};

constexpr ColourFormat kColourFormats[] = {
    {0x0, PixelFormat::Bgr32, 0}, {0x1, PixelFormat::Bgr24, 0},     {0x2, PixelFormat::Rgb16, 0},
    {0x3, PixelFormat::Rgb15, 0}, {0x4, PixelFormat::Yuv422, 0},    {0x5, PixelFormat::Yuv411, 0},
    {0x6, PixelFormat::Y8, 0},    {0x8, PixelFormat::PlanarYuv, 2}, {0x9, PixelFormat::PlanarYuv, 4},
};

/// The lines of a frame after the vertical scaler, whose ratio less one is stored negated, in 512ths.
uint32_t ScaledLines(uint32_t activeLines, uint32_t scale)
{
    constexpr uint32_t kOne = 512;
    return activeLines * kOne / (kOne + (-scale & 0x1FFF));
}

/// What the picture controls do to a field whose control register holds `control`.
PictureAdjustment PictureControls(RegisterFile& registers, uint32_t control)
{
    const auto gain = [&](const Gain& gain) {
        const uint32_t value =
            kByte.Extract(registers[gain.lowByte]) | kGainTopBit(gain.topBit.Extract(control));
        return static_cast<double>(value) / gain.unity;
    };
    const auto signedByte = [&](uint32_t offset) {
        return static_cast<int8_t>(kByte.Extract(registers[offset]));
    };
    return {.lumaGain = gain(kContrastGain),
            .lumaOffset = static_cast<double>(signedByte(kBrightness)),
            .hueDegrees = signedByte(kHue) * kHueDegreesPerStep,
            .cbGain = gain(kSaturationUGain),
            .crGain = gain(kSaturationVGain)};
}

} // namespace

Bt878::Bt878(Board& board, uint32_t deviceNumber, uint16_t subsystemVendorId, uint16_t subsystemId)
    : board_(board),
      video_(
          board.AddFunction({kVendorId, kVideoDeviceId, subsystemVendorId, subsystemId, 0x11, deviceNumber})),
      registers_(video_.AddBar(kBarBytes)),
      status_(registers_.Add(kInterruptStatus)),
      mask_(registers_.Add(kInterruptMask)),
      riscStart_(registers_.Add(kRiscStart)),
      outputEnable_(registers_.Add(kGpioOutputEnable)),
      gpioData_(registers_.Add(kGpioData)),
      risc_(board),
      vsyncTimer_(board, [this] { OnVsync(); }),
      fieldEndTimer_(board, [this] { OnFieldEnd(); }),
      fieldComingTimer_(board, [this] {
          if (LiveConnector()) {
              wiring.onFieldComing();
          }
      })
{
    DeclareDecoderRegisters();
    DeclareControlRegisters();
    video_.SetInterruptSource([this] { return (LatchedStatus() & mask_.value) != 0; });
    board.AddFunction({kVendorId, kAudioDeviceId, subsystemVendorId, subsystemId, 0x11, deviceNumber})
        .AddBar(kBarBytes);
}

// ---- Registers ----

void Bt878::DeclareDecoderRegisters()
{
    for (const ResetValue& entry : kCommonRegisters) {
        Register& declared = registers_.Add(entry.offset).ResetValue(entry.value);
        if (entry.offset == kInputFormat) {
            declared.OnWrite([this](uint32_t) { FollowFields(); });
        }
    }
    for (const ResetValue& entry : kFieldRegisters) {
        registers_.Add(entry.offset).ResetValue(entry.value);
        registers_.Add(entry.offset + kFirstFieldBank).ResetValue(entry.value);
    }
    for (const uint32_t offset : kPllRegisters) {
        registers_.Add(offset).OnWrite([this](uint32_t) {
            registers_[kDeviceStatus] |= kPllLockLost;
            unlockedReadsLeft_ = pllLockReads;
        });
    }
    registers_.Add(kDeviceStatus).OnRead([this] { return ReadDeviceStatus(); });
    registers_.Add(kSoftReset).OnWrite([this](uint32_t) { Reset(); });
}

void Bt878::DeclareControlRegisters()
{
    const auto pinsChanged = [this](uint32_t) {
        if (wiring.onPinsChanged) {
            wiring.onPinsChanged();
        }
    };
    status_.WriteOneToClear().OnRead([this] { return ReadInterruptStatus(); });
    mask_.OnWrite([this](uint32_t) { FollowFields(); });
    outputEnable_.OnWrite(pinsChanged);
    gpioData_.OnWrite(pinsChanged).OnRead([this] { return ReadPins(); });
    registers_.Add(kDmaControl).OnWrite([this](uint32_t value) { OnDmaControl(value); });
    registers_.Add(kI2c).OnWrite([this](uint32_t command) { RunI2c(command); });
    registers_.Add(kRiscCounter).ReadOnly().OnRead([this] { return risc_.ProgramCounter(); });
}

void Bt878::Reset()
{
    registers_.Reset();
    OnDmaControl(0);
}

uint32_t Bt878::ReadDeviceStatus()
{
    if (unlockedReadsLeft_ > 0) {
        --unlockedReadsLeft_;
        registers_[kDeviceStatus] |= kPllLockLost;
    }
    const bool lockLost = (registers_[kDeviceStatus] & kPllLockLost) != 0 || board_.Faults().stuckReadyBit;
    return (lockLost ? kPllLockLost : 0) | (LiveConnector() ? kVideoPresent : 0);
}

uint32_t Bt878::LatchedStatus()
{
    // The pin's level sets the bit again as fast as it is cleared.
    const bool inverted = (registers_[kDmaControl] & kInterruptPinInverted) != 0;
    if (inverted && wiring.isInterruptPinLow && wiring.isInterruptPinLow()) {
        status_.value |= kGpioInterrupt;
    }
    return status_.value;
}

uint32_t Bt878::ReadInterruptStatus()
{
    return LatchedStatus() | (IsFirstField() ? 0 : kSecondField) | (i2cAcknowledged_ ? kI2cAcknowledged : 0) |
           (isDmaEnabled_ ? kRiscEnabled : 0) | risc_.Marks() << kRiscMarksShift;
}

uint32_t Bt878::ReadPins()
{
    const uint32_t fromOutside = outsidePins | (wiring.pinsPulledHigh ? wiring.pinsPulledHigh() : 0);
    return (PinsDrivenHigh() | (fromOutside & ~DrivenPins())) & kAllPins;
}

uint32_t Bt878::SelectedInput()
{
    constexpr uint32_t kInputOfMux[] = {3, 2, 0, 1};
    return kInputOfMux[registers_[kInputFormat] >> 5 & 3];
}

bool Bt878::IsSVideo()
{
    return (registers_[kControl] & kSeparateChroma) != 0;
}

void Bt878::OnDmaControl(uint32_t value)
{
    const bool enable = (value & kDmaEnable) == kDmaEnable;
    if (enable && !isDmaEnabled_) {
        risc_.Start(riscStart_.value);
        firstDmaField_ = FieldNumber() + (board_.Now() % FieldPeriod() > kBlanking ? 1 : 0);
    }
    isDmaEnabled_ = enable;
    FollowFields();
}

// ---- I2C: a transaction takes no time ----

void Bt878::RunI2c(uint32_t command)
{
    i2cAcknowledged_ = TransferI2c(command);
    if (!i2cAcknowledged_ || (command & kI2cNoStop) == 0) {
        i2c.Stop();
    }
    status_.value |= kI2cDone;
}

bool Bt878::TransferI2c(uint32_t command)
{
    const uint8_t bytes[] = {static_cast<uint8_t>(command >> 24), static_cast<uint8_t>(command >> 16),
                             static_cast<uint8_t>(command >> 8)};
    const bool continues = (command & kI2cNoStart) != 0;
    if (!continues && !i2c.Start(bytes[0])) {
        return false;
    }
    if (i2c.IsReading()) {
        const std::optional<uint8_t> byte = i2c.Read();
        registers_[kI2c] = (command & ~0xFF00u) | byte.value_or(0xFF) << 8;
        return byte.has_value();
    }
    if (continues) {
        return i2c.Write(bytes[0]);
    }
    return i2c.Write(bytes[1]) && ((command & kI2cThirdByte) == 0 || i2c.Write(bytes[2]));
}

// ---- Fields ----

Duration Bt878::FieldPeriod()
{
    // By the format field: automatic, NTSC, NTSC Japan, PAL, PAL M, PAL N, SECAM, PAL N combination.
    constexpr bool kHas50Fields[] = {false, false, false, true, false, true, true, true};
    return kHas50Fields[registers_[kInputFormat] & 7] ? 20'000us : 16'683us;
}

uint64_t Bt878::FieldNumber()
{
    return board_.Now() / FieldPeriod();
}

bool Bt878::IsFirstField()
{
    return FieldNumber() % 2 == 0;
}

std::optional<uint32_t> Bt878::LiveConnector()
{
    return board_.Faults().noVideo || !wiring.connector ? std::nullopt : wiring.connector();
}

void Bt878::FollowFields()
{
    // A chip that nobody listens to costs nothing.
    const bool wantsPulses = wiring.onFieldComing && (mask_.value & kGpioInterrupt) != 0;
    if (!isDmaEnabled_ && !wantsPulses && (mask_.value & kVsync) == 0) {
        vsyncTimer_.Stop();
        return;
    }
    const Duration period = FieldPeriod();
    const Duration untilVsync = period - board_.Now() % period;
    if (!vsyncTimer_.IsRunning() || period != followedPeriod_) {
        vsyncTimer_.StartPeriodic(untilVsync, period);
        followedPeriod_ = period;
    }
}

void Bt878::OnVsync()
{
    status_.value |= kVsync;
    fieldEndTimer_.Start(FieldPeriod() - kLastLineLead);
    if (wiring.onFieldComing) {
        fieldComingTimer_.Start(FieldPeriod() - kFieldComingLead);
    }
}

void Bt878::OnFieldEnd()
{
    if (!isDmaEnabled_ || FieldNumber() < firstDmaField_) {
        return;
    }
    if (const std::optional<VideoField> field = DecodeField()) {
        const Bt878Risc::Outcome outcome = risc_.Play(*field);
        status_.value |= (outcome.interrupt ? kRiscInterrupt : 0) | (outcome.ranOutOfData ? kFifoResync : 0);
    }
}

std::optional<VideoField> Bt878::DecodeField()
{
    const bool isFirst = IsFirstField();
    if ((registers_[kCaptureControl] & (isFirst ? 2 : 1)) == 0) {
        return std::nullopt;
    }
    const auto read = [&](uint32_t offset) {
        return registers_[offset + (isFirst ? kFirstFieldBank : 0)] & 0xFF;
    };
    const uint32_t width = (read(kCrop) & 3) << 8 | read(kActivePixels);
    const uint32_t height = ScaledLines((read(kCrop) >> 4 & 3) << 8 | read(kActiveLines),
                                        read(kVerticalScaleHigh) << 8 | read(kVerticalScaleLow));

    // The camera holds its picture through both fields of a transfer, whichever of them comes first.
    const auto frame = static_cast<uint32_t>((FieldNumber() - firstDmaField_ % 2) / 2);
    const std::optional<uint32_t> connector = LiveConnector();

    const uint32_t code = registers_[kColourFormat] >> (isFirst ? 4 : 0) & 0xF;
    for (const ColourFormat& format : kColourFormats) {
        if (format.code == code) {
            return VideoField{isFirst,
                              {connector.value_or(0), frame, width, height},
                              connector.has_value(),
                              format.pixels,
                              format.chromaDivisor,
                              PictureControls(registers_, read(kControl))};
        }
    }
    Fail("Bt878: unknown colour format %u", code);
    return std::nullopt;
}

} // namespace Sim
