#include "Images.h"

#include <cstdlib>
#include <new>

namespace bench {

namespace {

constexpr std::size_t kAlignmentBytes = 64;

std::uint32_t NextRandom(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

} // namespace

Plane::Plane(int width, int height, int bytesPerPixel)
    : width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      pitchBytes_((static_cast<std::size_t>(width) * bytesPerPixel + kAlignmentBytes - 1) / kAlignmentBytes *
                  kAlignmentBytes)
{
    void* block = std::aligned_alloc(kAlignmentBytes, pitchBytes_ * height);
    if (block == nullptr)
        throw std::bad_alloc();
    bytes_.reset(static_cast<std::uint8_t*>(block));
}

void Plane::Free::operator()(std::uint8_t* bytes) const
{
    std::free(bytes);
}

void Plane::FillNoise(std::uint32_t seed)
{
    std::uint32_t state = seed | 1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_ * bytesPerPixel_; ++x)
            Row(y)[x] = static_cast<std::uint8_t>(NextRandom(state) >> 24);
}

void Plane::FillSmooth(std::uint32_t seed)
{
    std::uint32_t state = seed | 1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_ * bytesPerPixel_; ++x) {
            // Folded rather than wrapped, so that the picture has no steps.
            const int ramp = ((x / bytesPerPixel_ + 2 * y) / 8 + 40 * (x % bytesPerPixel_)) % 496;
            const int level = ramp < 248 ? ramp : 495 - ramp;
            Row(y)[x] = static_cast<std::uint8_t>(level + (NextRandom(state) >> 29));
        }
}

double MaxDifference(const cv::Mat& a, const cv::Mat& b, int border)
{
    return MaxDifference(a, b, cv::Rect(border, border, a.cols - 2 * border, a.rows - 2 * border));
}

double MaxDifference(const cv::Mat& a, const cv::Mat& b, const cv::Rect& area)
{
    cv::Mat difference;
    cv::absdiff(a(area), b(area), difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    return largest;
}

} // namespace bench
