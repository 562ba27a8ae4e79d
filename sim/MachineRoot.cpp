#include "sim/MachineRoot.h"

#include "sim/Installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Sim {

namespace fs = std::filesystem;

namespace {

/// The system's reason, and for a link, where it leads: a name that is listed puzzles with "No such file".
std::string WriteProblem(const fs::path& path, int error)
{
    std::error_code ignored;
    const fs::path target = fs::read_symlink(path, ignored);
    return std::strerror(error) + (target.empty() ? "" : " (it is a link to " + target.string() + ")");
}

/// Whether a value of the configuration file can hold `path`. A line end would end the value there and
/// start a key of its own; some readers take a carriage return alone for one.
bool IsWritableAsAValue(const std::string& path)
{
    return path.find_first_of("\n\r") == std::string::npos;
}

/// Writes `text` as the whole file at `path`. Answers 0, or the errno of the step that failed.
int WriteNewFile(const fs::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file)
        return errno;
    const int written = std::fputs(text.c_str(), file) == EOF ? errno : 0;
    const int closed = std::fclose(file) != 0 ? errno : 0;
    return written != 0 ? written : closed;
}

} // namespace

fs::path LogPath(const fs::path& root)
{
    return fs::absolute(root) / "opt/tessacq/bin/Tessacq.log";
}

void PrepareRoot(const fs::path& root)
{
    // Checked before anything is made, so that a refused root leaves nothing behind.
    if (!IsWritableAsAValue(fs::absolute(root).string()))
        throw std::invalid_argument("the root " + fs::absolute(root).string() +
                                    " holds a line end, which its configuration file cannot hold");
    const fs::path installDirectory = fs::absolute(root) / "opt/tessacq";
    const fs::path cameras = installDirectory / "cameras";
    for (const fs::path& folder : {root / "etc", root / "tmp", installDirectory / "bin"})
        fs::create_directories(folder);
    if (fs::create_directory(cameras) && fs::exists(CamerasDirectory()))
        fs::copy(CamerasDirectory(), cameras, fs::copy_options::recursive);

    const fs::path configuration = root / "etc/tessacq.conf";
    if (fs::exists(configuration))
        return;
    const std::string text = "[PARAMETERS]\nHARD=" + (DataDirectory() / "hard").string() +
                             "\nPROCESSORS=" + (installDirectory / "processors").string() +
                             "\nCAMERAS=" + cameras.string() + "\nINSTALLDIR=" + installDirectory.string() +
                             "\n";
    if (const int error = WriteNewFile(configuration, text); error != 0)
        throw std::runtime_error("cannot write " + configuration.string() + ": " +
                                 WriteProblem(configuration, error));
}

} // namespace Sim
