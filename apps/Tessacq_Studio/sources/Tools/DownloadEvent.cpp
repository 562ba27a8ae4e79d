#include "Tools/DownloadEvent.h"

#include <utility>

namespace Zendrel::TessacqStudio::Tools {

wxDEFINE_EVENT(DOWNLOAD_STATUS_EVENT, DownloadEvent);
wxIMPLEMENT_DYNAMIC_CLASS(DownloadEvent, wxEvent);

DownloadEvent::DownloadEvent(DownloadProgressInfo info)
    : wxEvent(0, DOWNLOAD_STATUS_EVENT), progressInfo_(std::move(info))
{
}

} // namespace Zendrel::TessacqStudio::Tools
