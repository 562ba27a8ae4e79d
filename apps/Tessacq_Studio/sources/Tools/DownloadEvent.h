#pragma once

#include "Tools/DownloadProgressInfo.h"

#include <wx/event.h>

namespace Zendrel::TessacqStudio::Tools {

/// Carries a report from a worker to the GUI thread: wxQueueEvent(handler, new DownloadEvent(info)).
class DownloadEvent : public wxEvent {
public:
    explicit DownloadEvent(DownloadProgressInfo info = {});

    const DownloadProgressInfo& GetProgressInfo() const { return progressInfo_; }
    wxEvent* Clone() const override { return new DownloadEvent(*this); }

private:
    DownloadProgressInfo progressInfo_;

    wxDECLARE_DYNAMIC_CLASS(DownloadEvent);
};

wxDECLARE_EVENT(DOWNLOAD_STATUS_EVENT, DownloadEvent);

} // namespace Zendrel::TessacqStudio::Tools
