#pragma once

#include "Acquisition/Source.h"

#include <memory>

class ZGenericROI;

namespace Zendrel::TessacqStudio::Acquisition {

class DiskSourceTimer;

/// A source that replays images from files. A timer of the GUI thread takes the place of the driver.
class DiskSource : public Source {
public:
    explicit DiskSource(SourceType::Type type);
    ~DiskSource() override;

    int GetWidth() override;
    int GetHeight() override;
    bool IsActive() const override;
    /// Schedules one step, or with `continuous_` the first of many.
    bool SetActive() override;
    bool SetIdle() override;
    /// Completes a step: keeps or stops the timer and tells the observers.
    virtual void HandleTimer();

    bool continuous_ = false;
    int periodSeconds_ = 1;
    /// A step past one end goes on at the other.
    bool loop_ = true;
    bool forward_ = true;

protected:
    int currentIndex_ = 0;
    std::unique_ptr<ZGenericROI> image_;

private:
    std::unique_ptr<DiskSourceTimer> timer_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
