// Operands for the tests of the image library, placed so that a stray access is noticed.
#pragma once

#include "core/Image.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace Testing {

inline constexpr std::uint8_t kSentinel = 0xA5;

/// Sets every byte of an image's own buffer, padding included, to the sentinel.
void FillWithSentinel(ZGenericROI& image);
/// Fails the test if a byte of the image that `roi` lies in has changed outside `roi`.
void ExpectSentinelAround(const ZGenericROI& roi);
/// The same seed gives the same pixels, wherever the ROI lies. Not for ZBW1.
void FillRandom(ZGenericROI& roi, unsigned int seed);

/// Runs `test` with the plain form of the kernels, then with each vector form that this processor has.
void ForEachSimdTarget(const std::function<void()>& test);
/// What `action` writes to standard output, which is where traces go.
std::string TracesOf(const std::function<void()>& action);

/// Takes the pixels in reading order.
template <class T>
void SetPixels(ZROI<T>& roi, std::type_identity_t<std::initializer_list<T>> pixels)
{
    int index = 0;
    for (const T& pixel : pixels) {
        roi.SetPixel(pixel, index % roi.GetWidth(), index / roi.GetWidth());
        ++index;
    }
}

/// Sets each pixel to `valueAt(x, y)`.
template <class T, class Function>
void Generate(ZROI<T>& roi, Function valueAt)
{
    for (int y = 0; y < roi.GetHeight(); ++y) {
        for (int x = 0; x < roi.GetWidth(); ++x)
            roi.SetPixel(T(valueAt(x, y)), x, y);
    }
}

/// In reading order.
template <class T>
std::vector<T> PixelsOf(const ZROI<T>& roi)
{
    std::vector<T> pixels;
    for (int y = 0; y < roi.GetHeight(); ++y) {
        for (int x = 0; x < roi.GetWidth(); ++x)
            pixels.push_back(roi.GetPixel(x, y));
    }
    return pixels;
}

/// A ROI at an odd offset inside an image of sentinels. It fails the test if, by the time it goes,
/// anything around it was written.
template <class T>
class GuardedRoi : public ZROI<T> {
public:
    static constexpr int kOrgX = 3;
    static constexpr int kOrgY = 1;

    GuardedRoi(int width, int height, std::initializer_list<T> pixels = {})
        : image_(width + 2 * kOrgX, height + 2 * kOrgY)
    {
        FillWithSentinel(image_);
        this->Attach(&image_);
        this->SetPlacement(kOrgX, kOrgY, width, height);
        SetPixels(*this, pixels);
    }
    GuardedRoi(const GuardedRoi&) = delete;
    ~GuardedRoi() override { ExpectSentinelAround(*this); }

private:
    ZImage<T> image_;
};

/// An image over a heap block without a spare byte, so that the sanitizer sees any overrun.
/// The pixels that are not given are sentinels.
template <class T>
class ExactImage : public ZImage<T> {
public:
    ExactImage(int width, int height, std::initializer_list<T> pixels = {})
        : bytes_(kPixelTraits<T>.RowBytes(width) * height, kSentinel)
    {
        this->SetImagePtr(width, height, bytes_.data(),
                          static_cast<int>(kPixelTraits<T>.RowBytes(width) * 8));
        SetPixels(*this, pixels);
    }
    ExactImage(const ExactImage&) = delete;

    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace Testing
