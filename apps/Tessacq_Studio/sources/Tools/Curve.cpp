#include "Tools/Curve.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::Tools {

BufferCurve::BufferCurve(const int* samples, int count) : intSamples_(samples), count_(count)
{
    CalculateRanges();
}

BufferCurve::BufferCurve(const float* samples, int count) : floatSamples_(samples), count_(count)
{
    CalculateRanges();
}

void BufferCurve::CalculateRanges()
{
    xMin_ = 0;
    xMax_ = count_;
    yMin_ = yMax_ = count_ > 0 ? Sample(0) : 0;
    for (int i = 1; i < count_; ++i) {
        yMin_ = std::min(yMin_, Sample(i));
        yMax_ = std::max(yMax_, Sample(i));
    }
}

const Curve::Point& BufferCurve::GetPoint(int index)
{
    current_ = {static_cast<float>(index), static_cast<float>(Sample(index))};
    return current_;
}

void BufferCurve::GetPoint(int index, double& x, double& y) const
{
    x = index;
    y = Sample(index);
}

double BufferCurve::Sample(int index) const
{
    return floatSamples_ ? static_cast<double>(floatSamples_[index]) : intSamples_[index];
}

} // namespace Zendrel::TessacqStudio::Tools
