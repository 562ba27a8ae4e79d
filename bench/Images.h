// Pixel buffers that both sides of a row share: our images and OpenCV's matrices are headers over them.
#pragma once

#include "Imavio.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>

namespace bench {

/// One block of rows, aligned to 64 bytes, with a pitch that is a multiple of 64.
class Plane {
public:
    Plane(int width, int height, int bytesPerPixel);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t* Row(int y) { return bytes_.get() + static_cast<std::size_t>(y) * pitchBytes_; }

    /// A matrix of `type` over the same pixels; it borrows them.
    cv::Mat Mat(int type) { return cv::Mat(height_, width_, type, bytes_.get(), pitchBytes_); }

    /// An image over the same pixels; it borrows them.
    template <class T>
    std::unique_ptr<ZImage<T>> Image()
    {
        auto image = std::make_unique<ZImage<T>>();
        image->SetImagePtr(width_, height_, bytes_.get(), static_cast<int>(pitchBytes_ * 8));
        return image;
    }

    /// Fills every byte from a fixed seed, so that each run sees the same picture.
    void FillNoise(std::uint32_t seed);
    /// Fills with a smooth picture: slow ramps that fold back at the top, with a little noise.
    void FillSmooth(std::uint32_t seed);

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    int width_;
    int height_;
    int bytesPerPixel_;
    std::size_t pitchBytes_;
    std::unique_ptr<std::uint8_t, Free> bytes_;
};

/// The largest difference between two matrices of one type and size, over every channel of the pixels
/// that lie at least `border` away from each edge.
double MaxDifference(const cv::Mat& a, const cv::Mat& b, int border);
/// The same over one rectangle.
double MaxDifference(const cv::Mat& a, const cv::Mat& b, const cv::Rect& area);

} // namespace bench
