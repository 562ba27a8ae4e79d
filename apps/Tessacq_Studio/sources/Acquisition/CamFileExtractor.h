#pragma once

#include "Tools/DownloadProgressInfo.h"
#include "WidgetsBase/EraseDialog.h"

#include <condition_variable>
#include <mutex>
#include <string>

class wxZipInputStream;

namespace Zendrel::TessacqStudio::Acquisition {

/// Unpacks a zip archive into the cameras folder, and nowhere else.
///
/// Installed files are read-only, so a writable one has been modified by the user, who is asked before
/// it is replaced. A file is replaced whole or not at all, but a failure keeps the earlier entries.
class CamFileExtractor {
public:
    /// `observer` is borrowed. Without one, modified files are kept.
    CamFileExtractor(std::string archiveFile, std::string destFolder, Tools::IDownloadObserver* observer);

    /// Blocks, also for answers, and ends with the report Installed or InstallError. For a worker thread.
    void Extract();

    /// Answers the pending EraseQuestion. Any thread may call it, except from inside a report.
    void SetEraseResponse(WidgetsBase::ResponseType::Value response);
    /// No report follows. A pending question counts as unanswered.
    void ResetObserver();

private:
    void ExtractEntries();
    /// False when the entry was skipped.
    bool InstallEntry(wxZipInputStream& zip, const std::string& name, bool isFolder);
    bool MayReplace(const std::string& path, const std::string& name);
    void SendEraseQuestion(const std::string& name);
    void SendUpdate(int status, double percent = 0, const std::string& message = "");

    const std::string archiveFile_;
    const std::string destFolder_;

    std::mutex mutex_; ///< guards the members below, and is held while the observer runs
    std::condition_variable responseCondition_;
    Tools::IDownloadObserver* observer_;
    WidgetsBase::ResponseType::Value eraseResponse_ = WidgetsBase::ResponseType::NoResponse;
    bool answered_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition
