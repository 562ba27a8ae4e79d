#include "Acquisition/DiskSource.h"

#include "core/GenericROI.h"

#include <wx/timer.h>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kFirstStepDelayMs = 1;

} // namespace

class DiskSourceTimer : public wxTimer {
public:
    explicit DiskSourceTimer(DiskSource& source) : source_(source) {}
    void Notify() override { source_.HandleTimer(); }

private:
    DiskSource& source_;
};

DiskSource::DiskSource(SourceType::Type type) : Source(type), timer_(std::make_unique<DiskSourceTimer>(*this))
{
}

DiskSource::~DiskSource() = default;

int DiskSource::GetWidth()
{
    return image_ ? image_->GetWidth() : 0;
}

int DiskSource::GetHeight()
{
    return image_ ? image_->GetHeight() : 0;
}

bool DiskSource::IsActive() const
{
    return timer_->IsRunning();
}

bool DiskSource::SetActive()
{
    if (IsActive())
        return true;
    if (!timer_->StartOnce(kFirstStepDelayMs)) {
        status_ = SourceStatus::AcquisitionFailure;
        return false;
    }
    status_ = SourceStatus::Waiting;
    NotifyObservers();
    return true;
}

bool DiskSource::SetIdle()
{
    timer_->Stop();
    return true;
}

void DiskSource::HandleTimer()
{
    if (status_ == SourceStatus::AcquisitionFailure)
        timer_->Stop();
    else if (continuous_ && timer_->IsOneShot())
        timer_->Start(periodSeconds_ * 1000);
    NotifyObservers();
}

} // namespace Zendrel::TessacqStudio::Acquisition
