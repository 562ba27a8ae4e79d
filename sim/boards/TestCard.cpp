#include "sim/boards/TestCard.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Sim {
namespace {

constexpr uint32_t kStampCells = 32;
constexpr uint32_t kStampFrameBits = 24;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPanel{24, 28, 36};
constexpr Rgb kBars[] = {{235, 235, 235}, {235, 210, 50}, {50, 200, 215}, {60, 190, 90},
                         {200, 70, 190},  {220, 60, 55},  {55, 80, 215},  {45, 45, 50}};
constexpr Rgb kBallColours[] = {{255, 150, 40}, {120, 220, 255}, {255, 120, 160}, {170, 255, 120}};

/// Digits of 3 x 5 dots, one octal digit for each row from the top.
constexpr uint16_t kDigits[] = {075557, 026227, 071747, 071717, 055711,
                                074717, 074757, 071111, 075757, 075717};
constexpr uint32_t kDigitColumns = 3;
constexpr uint32_t kDigitRows = 5;

using Row = std::span<Rgb>;

void Fill(Row row, int64_t from, int64_t to, Rgb colour)
{
    const auto size = static_cast<int64_t>(row.size());
    for (int64_t x = std::max<int64_t>(from, 0); x < std::min(to, size); ++x)
        row[x] = colour;
}

Rgb Dimmed(Rgb colour, uint32_t level)
{
    return {static_cast<uint8_t>(colour.red * level / 255), static_cast<uint8_t>(colour.green * level / 255),
            static_cast<uint8_t>(colour.blue * level / 255)};
}

/// Runs from 0 to `range` and back.
uint32_t Bounce(uint64_t distance, uint32_t range)
{
    const uint64_t phase = range == 0 ? 0 : distance % (2 * uint64_t{range});
    return phase <= range ? phase : 2 * range - phase;
}

/// Paints one row of a card, layer by layer.
class RowPainter {
public:
    RowPainter(const TestCard& card, uint32_t y, Row row) : card_(card), y_(y), row_(row) {}

    void Paint() const
    {
        if (y_ < stampEnd_) {
            PaintStamp();
        } else if (y_ < barsEnd_) {
            PaintBars();
            PaintBall();
            PaintSweep();
        } else if (y_ < rampEnd_) {
            PaintRamp();
            PaintSweep();
        } else {
            Fill(row_, 0, card_.width, kPanel);
            PaintSweep();
            PaintCaption();
        }
    }

private:
    void PaintCell(uint32_t cell, uint32_t cellCount, Rgb colour) const
    {
        Fill(row_, cell * card_.width / cellCount, (cell + 1) * card_.width / cellCount, colour);
    }

    void PaintStamp() const
    {
        const uint32_t bits = card_.connector << kStampFrameBits | card_.frame % (1 << kStampFrameBits);
        for (uint32_t cell = 0; cell < kStampCells; ++cell)
            PaintCell(cell, kStampCells, bits >> (kStampCells - 1 - cell) & 1 ? kWhite : kBlack);
    }

    void PaintBars() const
    {
        constexpr uint32_t kCount = std::size(kBars);
        const uint32_t level = 255 - 90 * (y_ - stampEnd_) / (barsEnd_ - stampEnd_);
        for (uint32_t bar = 0; bar < kCount; ++bar)
            PaintCell(bar, kCount, Dimmed(kBars[(bar + card_.connector) % kCount], level));
    }

    void PaintBall() const
    {
        const uint32_t fieldHeight = barsEnd_ - stampEnd_;
        const uint32_t radius = std::min(card_.width, fieldHeight) / 7;
        const uint64_t distance = uint64_t{card_.frame} * std::max(card_.width / 160, 1u) + card_.width / 3;
        const int64_t centreX = radius + Bounce(distance, card_.width - 2 * radius);
        const int64_t centreY = stampEnd_ + radius + Bounce(distance * 2 / 3, fieldHeight - 2 * radius);
        PaintDisc(centreX, centreY, radius, kPanel);
        PaintDisc(centreX, centreY, radius * 9 / 10, kBallColours[card_.connector % std::size(kBallColours)]);
    }

    void PaintDisc(int64_t centreX, int64_t centreY, int64_t radius, Rgb colour) const
    {
        const int64_t squared = radius * radius - (y_ - centreY) * (y_ - centreY);
        if (squared <= 0)
            return;
        const auto half = static_cast<int64_t>(std::sqrt(static_cast<double>(squared)));
        Fill(row_, centreX - half, centreX + half, colour);
    }

    void PaintRamp() const
    {
        constexpr uint32_t kLevels = 256;
        for (uint32_t level = 0; level < kLevels; ++level)
            PaintCell(level, kLevels, Dimmed(kWhite, level));
    }

    /// A drifting diagonal, which makes neighbouring rows differ and so shows up swapped fields.
    void PaintSweep() const
    {
        Rgb& pixel = row_[(uint64_t{y_} + card_.frame) % card_.width];
        pixel = pixel.Luma() < 128 ? Rgb{200, 200, 200} : Rgb{40, 40, 40};
    }

    void PaintCaption() const
    {
        const uint32_t panelHeight = card_.height - rampEnd_;
        const uint32_t dot = std::min(panelHeight / (kDigitRows + 3), card_.width / 56);
        const uint32_t top = rampEnd_ + (panelHeight - kDigitRows * dot) / 2;
        if (y_ < top || y_ >= top + kDigitRows * dot)
            return;
        const uint32_t dotRow = (y_ - top) / dot;
        const std::string frame = std::to_string(card_.frame);
        PaintDigits(std::to_string(card_.connector), 2 * dot, dot, dotRow,
                    kBallColours[card_.connector % std::size(kBallColours)]);
        PaintDigits(frame, card_.width - (frame.size() * (kDigitColumns + 1) + 1) * dot, dot, dotRow, kWhite);
    }

    void PaintDigits(const std::string& digits, int64_t x, uint32_t dot, uint32_t dotRow, Rgb colour) const
    {
        for (const char digit : digits) {
            const uint32_t dots = kDigits[digit - '0'] >> kDigitColumns * (kDigitRows - 1 - dotRow);
            for (uint32_t column = 0; column < kDigitColumns; ++column, x += dot) {
                if (dots >> (kDigitColumns - 1 - column) & 1)
                    Fill(row_, x, x + dot, colour);
            }
            x += dot;
        }
    }

    const TestCard& card_;
    uint32_t y_;
    Row row_;
    uint32_t stampEnd_ = std::max(card_.height / 40, 2u);
    uint32_t barsEnd_ = std::max(card_.height * 7 / 10, stampEnd_);
    uint32_t rampEnd_ = std::max(card_.height * 8 / 10, stampEnd_);
};

size_t BrightnessOffset(PixelFormat format, uint32_t x)
{
    constexpr uint32_t kYuv411Luma[] = {1, 3, 5, 7, 8, 9, 10, 11};
    if (format == PixelFormat::Yuv411)
        return x / 8 * 12 + kYuv411Luma[x % 8];
    // A deep sample's top byte, whatever its depth.
    if (format == PixelFormat::Y16 || format == PixelFormat::PlanarRgb16)
        return size_t{x} * 2 + 1;
    return size_t{x} * RowBytes(format, 2) / 2;
}

} // namespace

void TestCard::RenderRow(uint32_t y, std::span<Rgb> pixels) const
{
    if (width != 0)
        RowPainter(*this, y, pixels.first(width)).Paint();
}

std::optional<TestCard::Stamp> TestCard::ReadStamp(SampleFormat format, uint32_t width,
                                                   std::span<const uint8_t> row)
{
    if (width < kStampCells || row.size() < RowBytes(format.pixels, width))
        return std::nullopt;
    uint32_t bits = 0;
    for (uint32_t cell = 0; cell < kStampCells; ++cell) {
        // In every format that byte of a white pixel's brightness is all ones.
        const uint8_t byte = row[BrightnessOffset(format.pixels, cell * width / kStampCells)];
        if (byte != 0x00 && byte != 0xFF)
            return std::nullopt;
        bits = bits << 1 | (byte & 1);
    }
    return Stamp{bits >> kStampFrameBits, bits % (1 << kStampFrameBits)};
}

} // namespace Sim
