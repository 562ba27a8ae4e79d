#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ModelCompiler {

struct OutputFile {
    std::string path;
    std::string content;
};

/// Writes every output whole, or leaves every one as it was. Each goes to a temporary file beside it, and
/// the temporaries take their places once all have been written, the first output last. An ending signal
/// that comes while they move waits until the last has moved. Should a move fail, the outputs that moved
/// before it are new; the first output, which moves last, then keeps its old time, so that make builds it
/// again. A new file gets the mode that the umask leaves, a file that is replaced keeps its permissions, and
/// a link keeps pointing where it did. A temporary's name is cut short where the output's name leaves no room
/// for its marks.
///
/// Some outputs are written in place instead, after the temporaries and before they move, and are whole
/// only once that write ends: one that exists and is no regular file, such as a device or a pipe, since
/// nothing could stand in for it, and one in a folder that refuses a new file, which then must let the
/// output itself be written. A failure or a signal while one is written leaves it cut short.
///
/// Before anything is written, refuses an output that is one of `sources`, by whatever path or link it is
/// named. Throws std::runtime_error, whose message names the output and the reason. No temporary is left
/// then, nor when a hang-up, an interrupt, a quit, a termination or a broken pipe ends the program while
/// it writes; a file that outgrows the limit of the file size fails as any write does. Call it from one
/// thread only, since it changes the process's handling of those signals while it runs.
void WriteWholeOrNone(const std::vector<OutputFile>& outputs,
                      const std::vector<std::filesystem::path>& sources);

} // namespace ModelCompiler
