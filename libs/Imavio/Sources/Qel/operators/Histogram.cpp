#include "operators/Histogram.h"

#include "core/Errors.h"
#include "io/PlotVectors.h"
#include "io/UntypedVector.h"
#include "operators/detail/LevelSums.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"

#include <cstring>

using namespace Zendrel::Imavio;

namespace {

/// Counts neighbours into different tables, so that a run of one level does not wait on one counter.
class LevelCounter {
public:
    void Count(const std::uint8_t* pixels, int length)
    {
        int x = 0;
        for (; x + kTables <= length; x += kTables) {
            std::uint64_t neighbours;
            std::memcpy(&neighbours, pixels + x, sizeof neighbours);
            for (int table = 0; table < kTables; ++table)
                ++counts_[table][neighbours >> 8 * table & 0xFF];
        }
        for (; x < length; ++x)
            ++counts_[0][pixels[x]];
    }

    void Store(unsigned int* bins) const
    {
        for (unsigned int level = 0; level < kLevelCount; ++level) {
            bins[level] = 0;
            for (const auto& table : counts_)
                bins[level] += table[level];
        }
    }

private:
    static constexpr int kTables = sizeof(std::uint64_t);

    // The spare cache line keeps the tables' counters of one level from lying 4096 bytes apart.
    unsigned int counts_[kTables][kLevelCount + 16]{};
};

} // namespace

void ImgHistogram(const ZROI<ZBW8>* source, ZBWHistogramVector* histogram)
{
    constexpr char kTrace[] = "ImgHistogram";
    if (!CheckOperands(kTrace, {HasPixels(source)}))
        return;
    histogram->SetNumElements(kLevelCount);
    if (ZTraceError(kTrace) != Z_OK)
        return;

    LevelCounter counter;
    ForEachRun(source,
               [&](const ZBW8* pixels, int length, int, int) { counter.Count(Samples(pixels), length); });
    counter.Store(histogram->GetDataPtr());
}

short ImgHistogram(const ZROI<ZBW8>* source, ZVector* histogram)
{
    constexpr char kTrace[] = "ImgHistogram ( ZVector)";
    if (!CheckOperands(kTrace, {HasPixels(source)}))
        return static_cast<short>(ZGetError());
    if (!histogram->IsSameVectType(ZVector::kHistogram))
        histogram->SetType(ZVector::kHistogram, 0, 0);
    auto* bins = static_cast<unsigned int*>(histogram->GetDataPtr());
    if (!bins)
        return static_cast<short>(ZRaiseError(Z_ERROR_NO_VECTOR_MEMORY, kTrace));
    ZOk();
    LevelCounter counter;
    ForEachRow([&](const ZBW8* row, int width) { counter.Count(Samples(row), width); }, source);
    counter.Store(bins);
    return Z_OK;
}

namespace {

template <class Gray>
void BitFieldHistogram(const ZROI<Gray>* source, ZBWHistogramVector* histogram,
                       unsigned int mostSignificantBit, unsigned int numberOfBits, int saturate,
                       const char* trace)
{
    constexpr unsigned int kTopBit = sizeof(typename Gray::Sample) * 8 - 1;
    if (!CheckOperands(trace, {HasPixels(source)}))
        return;
    if (mostSignificantBit > kTopBit) {
        ZRaiseError(Z_ERROR_PARAMETER_3_OUT_OF_RANGE, trace);
        return;
    }
    if (numberOfBits > mostSignificantBit + 1) {
        ZRaiseError(Z_ERROR_PARAMETER_4_OUT_OF_RANGE, trace);
        return;
    }
    // The bins' bytes must be countable in 32 bits.
    constexpr unsigned int kMostBinBits = 29;
    if (numberOfBits > kMostBinBits) {
        ZRaiseError(Z_ERROR_NO_MEMORY, trace);
        return;
    }
    const std::uint64_t bins = std::uint64_t{1} << numberOfBits;
    histogram->SetNumElements(static_cast<unsigned int>(bins));
    if (ZTraceError(trace) != Z_OK)
        return;
    histogram->Clear();

    const unsigned int shift = mostSignificantBit - numberOfBits + 1;
    const std::uint64_t top = bins - 1;
    const bool saturating = saturate && mostSignificantBit < kTopBit;
    unsigned int* counts = histogram->GetDataPtr();
    ForEachPixel(
        [&](const Gray& pixel) {
            const std::uint64_t bin = std::uint64_t{pixel.Value} >> shift;
            if (bin <= top)
                ++counts[bin];
            else if (saturating)
                ++counts[top];
        },
        source);
}

} // namespace

void ImgHistogram(const ZROI<ZBW16>* source, ZBWHistogramVector* histogram, unsigned int mostSignificantBit,
                  unsigned int numberOfBits, int saturate)
{
    BitFieldHistogram(source, histogram, mostSignificantBit, numberOfBits, saturate, "ImgHistogram ( ZBW16)");
}

void ImgHistogram(const ZROI<ZBW32>* source, ZBWHistogramVector* histogram, unsigned int mostSignificantBit,
                  unsigned int numberOfBits, int saturate)
{
    BitFieldHistogram(source, histogram, mostSignificantBit, numberOfBits, saturate, "ImgHistogram ( ZBW32)");
}

void ImgCumulateHistogram(const ZBWHistogramVector* source, ZBWHistogramVector* destination)
{
    constexpr char kTrace[] = "ImgCumulateHistogram";
    ZOk();
    const unsigned int count = source->GetNumElements();
    if (destination->GetNumElements() != count) {
        destination->SetNumElements(count);
        if (ZTraceError(kTrace) != Z_OK)
            return;
    }
    unsigned int sum = 0;
    for (unsigned int bin = 0; bin < count; ++bin) {
        sum += (*source)[bin];
        (*destination)[bin] = sum;
    }
}
