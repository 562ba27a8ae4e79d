#pragma once

#include "Tools/DownloadProgressInfo.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// The values of DownloadProgressInfo::status during an update of the camera files.
struct DownloadStatus {
    enum Type : int {
        Downloading = Tools::DOWNLOAD_IN_PROGRESS,
        Downloaded = Tools::DOWNLOAD_DONE,
        DownloadError = Tools::DOWNLOAD_ERROR,
        Installing = 3,
        EraseQuestion = 4, ///< the message is a question; the worker waits for the answer
        Installed = 5,
        InstallError = 6,
    };
};

} // namespace Zendrel::TessacqStudio::Acquisition
