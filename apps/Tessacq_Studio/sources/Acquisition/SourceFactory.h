#pragma once

#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

class CameraSource;
class Source;
struct CameraSourceCreationInfo;
struct SourceCreationInfo;

/// Turns descriptions into initialised sources. GUI thread only.
class SourceFactory {
public:
    SourceFactory() = delete;

    /// Null on failure, with the reason in the info's error text.
    static std::unique_ptr<CameraSource> Create(CameraSourceCreationInfo& info);
    /// A camera source as above, or else a file set, which is made even if no file can be read.
    static std::unique_ptr<Source> Create(SourceCreationInfo& info);
    /// Opens a source file and replays its parameters. Null on failure, with the reason in
    /// `m_errorText`; throws when a recorded value is refused.
    static std::unique_ptr<Source> Create(const std::string& path);

    /// The reason of the last failure. A success does not clear it.
    static std::string m_errorText;
};

} // namespace Zendrel::TessacqStudio::Acquisition
