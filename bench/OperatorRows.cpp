#include "OperatorRows.h"

#include "Images.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace bench {

namespace {

/// Our error, if the last operator failed.
std::string OurFailure()
{
    return ZFailure() ? std::string("ours failed: ") + ZGetErrorText() : std::string();
}

/// "" when `difference` is within `tolerance`, else a sentence that gives both.
std::string Within(double difference, double tolerance)
{
    if (difference <= tolerance)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "largest difference %g, tolerance %g", difference, tolerance);
    return text;
}

/// A row from a fixture with Ours(), Baseline() and Check(): Check() compares the two results.
template <class Fixture>
Row MakeRow(const std::string& name, int width, std::shared_ptr<Fixture> fixture)
{
    return Row{
        "op/" + name + "/" + std::to_string(width),
        [fixture] { fixture->Ours(); },
        [fixture] { fixture->Baseline(); },
        [fixture] {
            fixture->Ours();
            if (std::string failure = OurFailure(); !failure.empty())
                return failure;
            fixture->Baseline();
            return fixture->Check();
        },
    };
}

/// A source plane, and a destination for each side.
template <class Source, class Destination>
struct OneToOne {
    OneToOne(int width, int height, int sourceBytes, int destinationBytes, int sourceType,
             int destinationType, bool smooth = false)
        : source(width, height, sourceBytes),
          ours(width, height, destinationBytes),
          theirs(width, height, destinationBytes)
    {
        if (smooth)
            source.FillSmooth(width);
        else
            source.FillNoise(width);
        sourceImage = source.Image<Source>();
        oursImage = ours.Image<Destination>();
        sourceMat = source.Mat(sourceType);
        oursMat = ours.Mat(destinationType);
        theirsMat = theirs.Mat(destinationType);
    }

    Plane source;
    Plane ours;
    Plane theirs;
    std::unique_ptr<ZImage<Source>> sourceImage;
    std::unique_ptr<ZImage<Destination>> oursImage;
    cv::Mat sourceMat;
    cv::Mat oursMat;
    cv::Mat theirsMat;
};

// Right shift by 8; OpenCV rounds the quotient where we truncate.
struct ConvertRow : OneToOne<ZBW16, ZBW8> {
    ConvertRow(int width, int height) : OneToOne(width, height, 2, 1, CV_16UC1, CV_8UC1) {}
    void Ours() { ImgConvert(sourceImage.get(), oursImage.get(), 8); }
    void Baseline() { sourceMat.convertTo(theirsMat, CV_8U, 1.0 / 256); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 1); }
};

// A gain of 1.5 is exact in our steps of 1/32; both saturate, and OpenCV rounds where we truncate.
constexpr float kGain = 1.5f;
constexpr float kOffset = 100;

struct GainRow : OneToOne<ZBW16, ZBW16> {
    GainRow(int width, int height) : OneToOne(width, height, 2, 2, CV_16UC1, CV_16UC1) {}
    void Ours() { ImgGainOffset(sourceImage.get(), oursImage.get(), kGain, kOffset); }
    void Baseline() { sourceMat.convertTo(theirsMat, CV_16U, kGain, kOffset); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 1); }
};

// Red at the top-left corner, then green: the phase that OpenCV calls BG, after its second row and column.
struct BayerRow : OneToOne<ZBW8, ZC24> {
    BayerRow(int width, int height) : OneToOne(width, height, 1, 3, CV_8UC1, CV_8UC3, true) {}
    void Ours() { ClrBayerToC24(sourceImage.get(), oursImage.get(), 1, 0, 1, 0); }
    void Baseline() { cv::cvtColor(sourceMat, theirsMat, cv::COLOR_BayerBG2BGR); }
    // Means of two or four sites, which we truncate and OpenCV rounds; the edges are filled differently.
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 2), 1); }
};

struct ComposeRow {
    ComposeRow(int width, int height)
        : planes{Plane(width, height, 1), Plane(width, height, 1), Plane(width, height, 1)},
          ours(width, height, 3),
          theirs(width, height, 3)
    {
        for (int i = 0; i < 3; ++i) {
            planes[i].FillNoise(width + i);
            images[i] = planes[i].Image<ZBW8>();
            // ZC24 lies in memory as C2, C1, C0, which OpenCV reads as channels 0, 1, 2.
            mats[2 - i] = planes[i].Mat(CV_8UC1);
        }
        oursImage = ours.Image<ZC24>();
        oursMat = ours.Mat(CV_8UC3);
        theirsMat = theirs.Mat(CV_8UC3);
    }
    void Ours() { ClrCompose(images[0].get(), images[1].get(), images[2].get(), oursImage.get()); }
    void Baseline() { cv::merge(mats.data(), mats.size(), theirsMat); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 0); }

    std::array<Plane, 3> planes;
    Plane ours;
    Plane theirs;
    std::array<std::unique_ptr<ZImage<ZBW8>>, 3> images;
    std::array<cv::Mat, 3> mats;
    std::unique_ptr<ZImage<ZC24>> oursImage;
    cv::Mat oursMat;
    cv::Mat theirsMat;
};

struct ResizeRow {
    ResizeRow(int width, int height)
        : source(width, height, 3),
          ours(width * 3 / 4, height * 3 / 4, 3),
          theirs(width * 3 / 4, height * 3 / 4, 3)
    {
        source.FillNoise(width);
        sourceImage = source.Image<ZC24>();
        oursImage = ours.Image<ZC24>();
        sourceMat = source.Mat(CV_8UC3);
        oursMat = ours.Mat(CV_8UC3);
        theirsMat = theirs.Mat(CV_8UC3);
    }
    void Ours() { ZResize(sourceImage.get(), oursImage.get()); }
    void Baseline() { cv::resize(sourceMat, theirsMat, theirsMat.size(), 0, 0, cv::INTER_NEAREST); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 0); }

    Plane source;
    Plane ours;
    Plane theirs;
    std::unique_ptr<ZImage<ZC24>> sourceImage;
    std::unique_ptr<ZImage<ZC24>> oursImage;
    cv::Mat sourceMat;
    cv::Mat oursMat;
    cv::Mat theirsMat;
};

struct AddRow : OneToOne<ZBW8, ZBW8> {
    AddRow(int width, int height) : OneToOne(width, height, 1, 1, CV_8UC1, CV_8UC1), second(width, height, 1)
    {
        second.FillNoise(width + 7);
        secondImage = second.Image<ZBW8>();
        secondMat = second.Mat(CV_8UC1);
    }
    void Ours() { ImgOper(ARITH_LOGIC_ADD, sourceImage.get(), secondImage.get(), oursImage.get()); }
    void Baseline() { cv::add(sourceMat, secondMat, theirsMat); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 0); }

    Plane second;
    std::unique_ptr<ZImage<ZBW8>> secondImage;
    cv::Mat secondMat;
};

struct LutRow : OneToOne<ZBW8, ZBW8> {
    LutRow(int width, int height) : OneToOne(width, height, 1, 1, CV_8UC1, CV_8UC1)
    {
        for (int level = 0; level < 256; ++level)
            table[level] = static_cast<std::uint8_t>((level * 37 + 11) ^ 0x5A);
        tableMat = cv::Mat(1, 256, CV_8UC1, table.data());
    }
    void Ours() { ImgLut(sourceImage.get(), oursImage.get(), reinterpret_cast<const ZBW8*>(table.data())); }
    void Baseline() { cv::LUT(sourceMat, tableMat, theirsMat); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 0); }

    std::array<std::uint8_t, 256> table;
    cv::Mat tableMat;
};

// Ours keeps levels from the threshold up; OpenCV those above it.
constexpr unsigned int kThreshold = 128;

struct ThresholdRow : OneToOne<ZBW8, ZBW8> {
    ThresholdRow(int width, int height) : OneToOne(width, height, 1, 1, CV_8UC1, CV_8UC1) {}
    void Ours() { ImgThreshold(sourceImage.get(), oursImage.get(), kThreshold, 0, 255); }
    void Baseline() { cv::threshold(sourceMat, theirsMat, kThreshold - 1, 255, cv::THRESH_BINARY); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 0), 0); }
};

struct HistogramRow {
    HistogramRow(int width, int height) : source(width, height, 1), histogram(256), counts(256, 1, CV_32F)
    {
        source.FillSmooth(width);
        sourceImage = source.Image<ZBW8>();
        sourceMat = source.Mat(CV_8UC1);
    }
    void Ours() { ImgHistogram(sourceImage.get(), &histogram); }
    void Baseline()
    {
        const int channels[]{0};
        const int sizes[]{256};
        const float range[]{0, 256};
        const float* ranges[]{range};
        cv::calcHist(&sourceMat, 1, channels, cv::Mat(), counts, 1, sizes, ranges);
    }
    std::string Check()
    {
        double difference = 0;
        for (unsigned int level = 0; level < 256; ++level)
            difference = std::max(difference, std::abs(histogram[level] - double(counts.at<float>(level))));
        return Within(difference, 0);
    }

    Plane source;
    std::unique_ptr<ZImage<ZBW8>> sourceImage;
    cv::Mat sourceMat;
    ZBWHistogramVector histogram;
    cv::Mat counts;
};

struct StdDevRow {
    StdDevRow(int width, int height) : source(width, height, 1)
    {
        source.FillSmooth(width);
        sourceImage = source.Image<ZBW8>();
        sourceMat = source.Mat(CV_8UC1);
    }
    void Ours() { ImgPixelStdDev(sourceImage.get(), deviation, mean); }
    void Baseline() { cv::meanStdDev(sourceMat, theirMean, theirDeviation); }
    // Our results are floats.
    std::string Check()
    {
        const double relative = std::max(std::abs(deviation - theirDeviation[0]) / theirDeviation[0],
                                         std::abs(mean - theirMean[0]) / theirMean[0]);
        return Within(relative, 1e-5);
    }

    Plane source;
    std::unique_ptr<ZImage<ZBW8>> sourceImage;
    cv::Mat sourceMat;
    float deviation = 0;
    float mean = 0;
    cv::Scalar theirMean;
    cv::Scalar theirDeviation;
};

struct YuvRow : OneToOne<ZC24, ZC24> {
    YuvRow(int width, int height)
        : OneToOne(width, height, 3, 3, CV_8UC3, CV_8UC3), reordered(width, height, 3)
    {
        sourceImage->SetColorSystem(Z_COLOR_SYSTEM_RGB);
        reorderedMat = reordered.Mat(CV_8UC3);
    }
    void Ours() { ClrRGBToYUV(sourceImage.get(), oursImage.get(), Z_COLOR_QUANTIZATION_FULL_RANGE); }
    void Baseline() { cv::cvtColor(sourceMat, theirsMat, cv::COLOR_BGR2YCrCb); }
    // Ours lies in memory as V, U, Y and OpenCV's as Y, Cr, Cb; both round, in other fixed points.
    std::string Check()
    {
        const int fromTo[]{2, 0, 0, 1, 1, 2};
        cv::mixChannels(&oursMat, 1, &reorderedMat, 1, fromTo, 3);
        return Within(MaxDifference(reorderedMat, theirsMat, 0), 1);
    }

    Plane reordered;
    cv::Mat reorderedMat;
};

struct GaussianRow : OneToOne<ZBW16, ZBW16> {
    GaussianRow(int width, int height) : OneToOne(width, height, 2, 2, CV_16UC1, CV_16UC1) {}
    void Ours() { ImgConvolGaussian3x3(sourceImage.get(), oursImage.get()); }
    void Baseline() { cv::GaussianBlur(sourceMat, theirsMat, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE); }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 1), 1); }
};

constexpr unsigned int kBoxHalfSize = 7;

struct BoxRow : OneToOne<ZBW16, ZBW16> {
    BoxRow(int width, int height) : OneToOne(width, height, 2, 2, CV_16UC1, CV_16UC1) {}
    void Ours() { ImgConvolUniform(sourceImage.get(), oursImage.get(), kBoxHalfSize, kBoxHalfSize); }
    void Baseline()
    {
        const int side = 2 * kBoxHalfSize + 1;
        cv::blur(sourceMat, theirsMat, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    }
    // Our fixed-point mean is a little low.
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, kBoxHalfSize), 2); }
};

// Sharpening whose weights sum to 16, so that both sides hold them exactly: 2.5 at the centre and -1/16
// around it. The positive part is what OpenCV's saturation to unsigned gives.
struct KernelRow : OneToOne<ZBW16, ZBW16> {
    KernelRow(int width, int height)
        : OneToOne(width, height, 2, 2, CV_16UC1, CV_16UC1),
          kernel(5, 5, 1, 0, KERNEL_RECTIFIER_POSITIVE_PART, 0)
    {
        kernel.SetKernelData(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 40, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1);
        weights = cv::Mat(5, 5, CV_32F, cv::Scalar(-1.0f / 16));
        weights.at<float>(2, 2) = 40.0f / 16;
    }
    void Ours() { ImgConvolKernel(sourceImage.get(), oursImage.get(), &kernel); }
    void Baseline()
    {
        cv::filter2D(sourceMat, theirsMat, CV_16U, weights, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    }
    std::string Check() { return Within(MaxDifference(oursMat, theirsMat, 2), 1); }

    ZKernel kernel;
    cv::Mat weights;
};

constexpr float kAngleDegrees = 30;

// Our pixel centres lie at half coordinates and OpenCV's at whole ones, so its pivot is half a pixel less.
struct RotateRow : OneToOne<ZBW8, ZBW8> {
    RotateRow(int width, int height) : OneToOne(width, height, 1, 1, CV_8UC1, CV_8UC1, true)
    {
        const cv::Point2f pivot(width / 2.0f - 0.5f, height / 2.0f - 0.5f);
        map = cv::getRotationMatrix2D(pivot, kAngleDegrees, 1);
    }
    void Ours()
    {
        const float pivotX = sourceImage->GetWidth() / 2.0f;
        const float pivotY = sourceImage->GetHeight() / 2.0f;
        ImgScaleRotate(sourceImage.get(), pivotX, pivotY, pivotX, pivotY, 1, 1, kAngleDegrees,
                       oursImage.get(), IMG_INTERPOLATION_8_BITS);
    }
    void Baseline() { cv::warpAffine(sourceMat, theirsMat, map, theirsMat.size(), cv::INTER_LINEAR); }
    // The square inside the circle that stays within the source; OpenCV's weights have 5 bits, ours 8.
    std::string Check()
    {
        const int half = static_cast<int>(std::min(oursMat.cols, oursMat.rows) / 2 * 0.7);
        const cv::Rect inside(oursMat.cols / 2 - half, oursMat.rows / 2 - half, 2 * half, 2 * half);
        return Within(MaxDifference(oursMat, theirsMat, inside), 2);
    }

    cv::Mat map;
};

} // namespace

void AddOperatorRows(int width, int height, std::vector<Row>& rows)
{
    rows.push_back(MakeRow("convert", width, std::make_shared<ConvertRow>(width, height)));
    rows.push_back(MakeRow("gain", width, std::make_shared<GainRow>(width, height)));
    rows.push_back(MakeRow("bayer", width, std::make_shared<BayerRow>(width, height)));
    rows.push_back(MakeRow("compose", width, std::make_shared<ComposeRow>(width, height)));
    rows.push_back(MakeRow("resize", width, std::make_shared<ResizeRow>(width, height)));
    rows.push_back(MakeRow("add", width, std::make_shared<AddRow>(width, height)));
    rows.push_back(MakeRow("lut", width, std::make_shared<LutRow>(width, height)));
    rows.push_back(MakeRow("threshold", width, std::make_shared<ThresholdRow>(width, height)));
    rows.push_back(MakeRow("histogram", width, std::make_shared<HistogramRow>(width, height)));
    rows.push_back(MakeRow("stddev", width, std::make_shared<StdDevRow>(width, height)));
    rows.push_back(MakeRow("yuv", width, std::make_shared<YuvRow>(width, height)));
    rows.push_back(MakeRow("gaussian", width, std::make_shared<GaussianRow>(width, height)));
    rows.push_back(MakeRow("box", width, std::make_shared<BoxRow>(width, height)));
    rows.push_back(MakeRow("kernel", width, std::make_shared<KernelRow>(width, height)));
    rows.push_back(MakeRow("rotate", width, std::make_shared<RotateRow>(width, height)));
}

} // namespace bench
