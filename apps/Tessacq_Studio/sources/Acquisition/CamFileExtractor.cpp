#include "Acquisition/CamFileExtractor.h"

#include "Acquisition/DownloadStatus.h"
#include "Tools/Exception.h"
#include "Tools/Utilities.h"

#include <unistd.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

namespace ResponseType = WidgetsBase::ResponseType;

constexpr char kCannotOpen[] = "Unable to open CamFiles archive";
constexpr char kCannotRead[] = "Unable to read CamFiles archive (invalid/empty zip)";
constexpr char kCannotCreateFolder[] = "Unable to create directory";
constexpr char kCannotSave[] = "Unable to save file";

constexpr int kEntriesPerReport = 20;
constexpr size_t kCopyBlockBytes = 16 * 1024;

[[noreturn]] void Fail(const char* reason)
{
    throw Tools::Exception(reason, 0);
}

/// Says on a line of its own which folder refused, and why, so that the user can mend it.
[[noreturn]] void Fail(const char* reason, const std::filesystem::path& folder, const std::error_code& error)
{
    throw Tools::Exception(std::string(reason) + "\n" + folder.string() + ": " + error.message(), 0);
}

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

bool LeadsUpward(const std::filesystem::path& name)
{
    return std::find(name.begin(), name.end(), "..") != name.end();
}

/// A hidden file beside its destination. It vanishes unless it is installed there.
class StagedFile {
public:
    explicit StagedFile(const std::filesystem::path& destination)
        : destination_(destination), path_(destination.parent_path() / ".update-XXXXXX")
    {
        const int descriptor = mkstemp(path_.data());
        if (descriptor < 0)
            Fail(kCannotSave, destination.parent_path().lexically_normal(), LastError());
        file_.Attach(descriptor);
    }

    ~StagedFile()
    {
        if (!installed_)
            unlink(path_.c_str());
    }

    void Write(const char* data, size_t byteCount)
    {
        if (file_.Write(data, byteCount) != byteCount)
            Fail(kCannotSave);
    }

    void Install()
    {
        if (!file_.Close())
            Fail(kCannotSave);
        Tools::SetFileReadOnly(path_);
        installed_ = rename(path_.c_str(), destination_.c_str()) == 0;
        if (!installed_)
            Fail(kCannotSave, std::filesystem::path(destination_).parent_path().lexically_normal(),
                 LastError());
    }

private:
    const std::string destination_;
    std::string path_;
    wxFile file_;
    bool installed_ = false;
};

void WriteEntry(wxZipInputStream& zip, const std::string& path)
{
    StagedFile file(path);
    char block[kCopyBlockBytes];
    while (zip.IsOk())
        file.Write(block, zip.Read(block, sizeof block).LastRead());
    // The stream has checked the entry's length and checksum by the time it reports its end.
    if (zip.GetLastError() != wxSTREAM_EOF)
        Fail(kCannotRead);
    file.Install();
}

} // namespace

CamFileExtractor::CamFileExtractor(std::string archiveFile, std::string destFolder,
                                   Tools::IDownloadObserver* observer)
    : archiveFile_(std::move(archiveFile)), destFolder_(std::move(destFolder)), observer_(observer)
{
}

void CamFileExtractor::Extract()
{
    try {
        SendUpdate(DownloadStatus::Installing);
        ExtractEntries();
        SendUpdate(DownloadStatus::Installed);
    } catch (const Zendrel::Exception& error) {
        SendUpdate(DownloadStatus::InstallError, 0, error.What());
    }
}

void CamFileExtractor::ExtractEntries()
{
    const wxLogNull silence;
    wxFFile archive(std::fopen(archiveFile_.c_str(), "rbe"));
    if (!archive.IsOpened())
        Fail(kCannotOpen);

    // This conversion hands back the bytes of a name as they are, in whatever encoding.
    wxMBConvUTF8 nameBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxFFileInputStream stream(archive);
    wxZipInputStream zip(stream, nameBytes);
    const int entryCount = zip.GetTotalEntries();
    if (entryCount <= 0)
        Fail(kCannotRead);

    for (int done = 1; done <= entryCount; ++done) {
        const std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            Fail(kCannotRead);
        const bool installed =
            InstallEntry(zip, entry->GetInternalName().ToStdString(nameBytes), entry->IsDir());
        if (installed && done % kEntriesPerReport == 0)
            SendUpdate(DownloadStatus::Installing, done * 100 / entryCount);
    }
}

bool CamFileExtractor::InstallEntry(wxZipInputStream& zip, const std::string& name, bool isFolder)
{
    if (LeadsUpward(name))
        Fail(kCannotSave);

    // Joined as texts, so that an absolute name stays under the folder too.
    const std::string path = destFolder_ + "/" + name;
    if (isFolder) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error)
            Fail(kCannotCreateFolder, std::filesystem::path(path).lexically_normal(), error);
        return true;
    }
    if (!MayReplace(path, name))
        return false;
    WriteEntry(zip, path);
    return true;
}

bool CamFileExtractor::MayReplace(const std::string& path, const std::string& name)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored) || Tools::IsFileReadOnly(path))
        return true;

    std::unique_lock lock(mutex_);
    if (eraseResponse_ != ResponseType::YesToAll && eraseResponse_ != ResponseType::NoToAll) {
        eraseResponse_ = ResponseType::NoResponse;
        answered_ = false;
        lock.unlock();
        SendEraseQuestion(name);
        lock.lock();
        responseCondition_.wait(lock, [this] { return answered_ || !observer_; });
    }
    return eraseResponse_ == ResponseType::Yes || eraseResponse_ == ResponseType::YesToAll;
}

void CamFileExtractor::SendEraseQuestion(const std::string& name)
{
    SendUpdate(
        DownloadStatus::EraseQuestion, 0,
        "The " + name +
            " file has been modified.\n\nDo you want to replace it with the one contained in the update?");
}

void CamFileExtractor::SetEraseResponse(ResponseType::Value response)
{
    const std::lock_guard lock(mutex_);
    eraseResponse_ = response;
    answered_ = true;
    responseCondition_.notify_all();
}

void CamFileExtractor::ResetObserver()
{
    const std::lock_guard lock(mutex_);
    observer_ = nullptr;
    responseCondition_.notify_all();
}

void CamFileExtractor::SendUpdate(int status, double percent, const std::string& message)
{
    const std::lock_guard lock(mutex_);
    if (observer_)
        observer_->Update({.status = status, .percent = percent, .url = archiveFile_, .message = message});
}

} // namespace Zendrel::TessacqStudio::Acquisition
