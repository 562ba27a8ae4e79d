#include "support/imavio/ImageFixture.h"

#include "operators/detail/SimdTargets.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>

namespace Testing {

void FillWithSentinel(ZGenericROI& image)
{
    if (!image.Void())
        std::memset(image.GetGenericImagePtr(0, 0), kSentinel, image.GetImgPitch());
}

void ExpectSentinelAround(const ZGenericROI& roi)
{
    const ZGenericROI* image = roi.GetTopParent();
    ASSERT_NE(image, nullptr);
    const int top = roi.GetTotalOrgY();
    const int firstByte = roi.GetTotalOrgX() * roi.GetBitsPerPixel() / 8;
    const int endByte = ((roi.GetTotalOrgX() + roi.GetWidth()) * roi.GetBitsPerPixel() + 7) / 8;
    const int pitchBytes = image->GetRowPitch();

    // Only the bytes outside the ROI: on a large image the inside would cost minutes under a sanitizer.
    const auto isSentinel = [](std::uint8_t byte) { return byte == kSentinel; };
    for (int y = 0; y < image->GetHeight(); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(image->GetGenericImagePtr(0, y));
        const bool crossesRoi = y >= top && y < top + roi.GetHeight();
        const std::span<const std::uint8_t> before(row, crossesRoi ? firstByte : pitchBytes);
        const std::span<const std::uint8_t> after(row + (crossesRoi ? endByte : pitchBytes),
                                                  crossesRoi ? pitchBytes - endByte : 0);
        for (const auto part : {before, after}) {
            if (const auto written = std::ranges::find_if_not(part, isSentinel); written != part.end())
                FAIL() << "byte " << &*written - row << " of image row " << y
                       << " was written, outside the ROI";
        }
    }
}

void FillRandom(ZGenericROI& roi, unsigned int seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < roi.GetHeight(); ++y) {
        auto* row = static_cast<std::uint8_t*>(roi.GetGenericImagePtr(0, y));
        std::generate_n(row, roi.GetWidth() * roi.GetColPitch(), [&] { return random() >> 24; });
    }
}

void ForEachSimdTarget(const std::function<void()>& test)
{
    using namespace Zendrel::Imavio;
    const std::int64_t usable = UsableSimdTargets();
    for (const std::int64_t target :
         std::initializer_list<std::int64_t>{0, HWY_SSSE3, HWY_SSE4, HWY_AVX2, HWY_AVX3}) {
        if ((usable & target) != target)
            continue;
        SCOPED_TRACE(target ? hwy::TargetName(target) : "plain form");
        LimitSimdTargets(target);
        test();
    }
    LimitSimdTargets(usable);
}

std::string TracesOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

} // namespace Testing
