#include "Acquisition/Source.h"

#include "Acquisition/SectionLock.h"

#include <map>

namespace Zendrel::TessacqStudio::Acquisition {

std::string Source::GetStatusText(bool statusBar) const
{
    static const std::map<SourceStatus::Type, StatusInfo> statusInfos = {
        {SourceStatus::AcquisitionFailure, {"NO SIGNAL", "ACQUISITION FAILURE"}},
        {SourceStatus::AcquisitionFailureRetry, {"NO SIGNAL", "ACQUISITION FAILURE"}},
        {SourceStatus::GrabberUnavailable, {"Grabber resources unavailable", ""}},
        {SourceStatus::FileSizeLimit, {"", "File size limit reached"}},
    };
    const auto entry = statusInfos.find(status_);
    if (entry == statusInfos.end())
        return {};
    return statusBar ? entry->second.statusBarText : entry->second.viewText;
}

std::string Source::GetErrorText() const
{
    const std::lock_guard lock(errorTextMutex_);
    return errorText_;
}

void Source::SetErrorText(const std::string& text)
{
    const std::lock_guard lock(errorTextMutex_);
    errorText_ = text;
}

void Source::AddObserver(Tools::Observer* observer)
{
    const SectionLock lock(criticalSection_);
    Broadcaster::AddObserver(observer);
}

void Source::RemoveObserver(Tools::Observer* observer)
{
    const SectionLock lock(criticalSection_);
    Broadcaster::RemoveObserver(observer);
}

void Source::NotifyObservers()
{
    if (notify_)
        Broadcaster::NotifyObservers();
}

} // namespace Zendrel::TessacqStudio::Acquisition
