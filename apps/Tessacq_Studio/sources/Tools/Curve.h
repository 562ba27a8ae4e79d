#pragma once

namespace Zendrel::TessacqStudio::Tools {

/// A sampled curve. The base has no samples.
class Curve {
public:
    struct Point {
        float x = 0;
        float y = 0;
        bool operator==(const Point&) const = default;
    };

    virtual ~Curve() = default;

    /// Every call overwrites the same point, the current one.
    virtual const Point& GetPoint(int /*index*/) { return current_; }
    virtual int GetItemCount() const { return 0; }

    double GetXMin() const { return xMin_; }
    double GetXMax() const { return xMax_; }
    double GetYMin() const { return yMin_; }
    double GetYMax() const { return yMax_; }

    /// Compares the ranges and the current points, not the samples.
    bool operator==(const Curve&) const = default;

protected:
    double xMin_ = 0;
    double xMax_ = 0;
    double yMin_ = 0;
    double yMax_ = 0;
    Point current_;
};

/// Presents an array as the points (index, sample). It borrows the array, which must outlive it.
class BufferCurve : public Curve {
public:
    BufferCurve(const int* samples, int count);
    BufferCurve(const float* samples, int count);

    /// X runs from 0 to the count, Y from the smallest sample to the largest.
    void CalculateRanges();

    const Point& GetPoint(int index) override;
    int GetItemCount() const override { return count_; }
    /// In double precision, and without changing the current point.
    virtual void GetPoint(int index, double& x, double& y) const;

private:
    double Sample(int index) const;

    const float* floatSamples_ = nullptr;
    const int* intSamples_ = nullptr;
    int count_;
};

} // namespace Zendrel::TessacqStudio::Tools
