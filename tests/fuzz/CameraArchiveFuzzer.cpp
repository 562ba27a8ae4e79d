// The zip archive of camera files, unpacked as the studio installs it. Whatever the archive holds, the
// extraction writes only inside its folder.
#include "Acquisition/CamFileExtractor.h"

#include "FuzzInput.h"
#include "ToolkitAssertions.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

/// A folder of its own for each input, with the cameras folder inside it.
class Workspace {
public:
    Workspace()
    {
        char pattern[] = "/tmp/camera-archive-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root_ = pattern;
        fs::create_directory(Cameras());
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    fs::path Cameras() const { return root_ / "cameras"; }
    /// Whether the root holds anything besides the cameras folder.
    bool HasStrayEntries() const
    {
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path() != Cameras())
                return true;
        return false;
    }

private:
    fs::path root_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static wxInitializer toolkit;
    [[maybe_unused]] static const bool assertionsAbort = (Fuzzing::AbortOnToolkitAssertions(), true);
    const Fuzzing::MemoryFile archive(data, size);
    const Workspace workspace;
    Zendrel::TessacqStudio::Acquisition::CamFileExtractor(archive.Path(), workspace.Cameras(), nullptr)
        .Extract();
    if (workspace.HasStrayEntries()) {
        std::fprintf(stderr, "the archive wrote outside the cameras folder\n");
        std::abort();
    }
    return 0;
}
