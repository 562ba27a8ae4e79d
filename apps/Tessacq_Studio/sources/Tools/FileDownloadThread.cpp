#include "Tools/FileDownloadThread.h"

#include "Tools/ThreadDeleter.h"

#include <memory>

namespace Zendrel::TessacqStudio::Tools {

FileDownloadThread::FileDownloadThread(const std::string& url, const std::string& fileName,
                                       IDownloadObserver* observer)
    : wxThread(wxTHREAD_JOINABLE), fileName_(fileName), downloader_(url, observer)
{
}

FileDownloadThread* FileDownloadThread::StartDownload(const std::string& url, const std::string& fileName,
                                                      IDownloadObserver* observer)
{
    std::unique_ptr<FileDownloadThread> thread(new FileDownloadThread(url, fileName, observer));
    return thread->Run() == wxTHREAD_NO_ERROR ? thread.release() : nullptr;
}

void FileDownloadThread::ClearThread()
{
    downloader_.ResetObserver();
    ThreadDeleter::Delete(this);
}

wxThread::ExitCode FileDownloadThread::Entry()
{
    downloader_.DownloadFile(fileName_);
    return nullptr;
}

// At exit the toolkit waits for threads that nobody cleared; a silent server must not hold that up.
void FileDownloadThread::OnDelete()
{
    downloader_.ResetObserver();
}

} // namespace Zendrel::TessacqStudio::Tools
