#include "operators/Histogram.h"

#include "core/Errors.h"
#include "io/PlotVectors.h"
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
