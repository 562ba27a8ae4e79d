#include "Acquisition/DownloadFolder.h"

#include "Tools/Utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

class PrivateFolder {
public:
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (IsOurs())
            std::filesystem::remove_all(path_, ignored);
    }

    /// Empty when no folder can be made.
    const std::string& Path()
    {
        // The system may have cleared its temporary files since the last update.
        if (!IsOurs()) {
            const std::string parent = Tools::RetrieveTempDirectory();
            path_ = parent + "TessacqStudio-XXXXXX";
            if (parent.empty() || !mkdtemp(path_.data()))
                path_.clear();
        }
        return path_;
    }

private:
    bool IsOurs() const
    {
        struct stat status {};
        return lstat(path_.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
    }

    std::string path_;
};

} // namespace

std::string GetDownloadPath(const std::string& fileName)
{
    static PrivateFolder folder;
    const std::string& path = folder.Path();
    return path.empty() ? path : path + "/" + fileName;
}

} // namespace Zendrel::TessacqStudio::Acquisition
