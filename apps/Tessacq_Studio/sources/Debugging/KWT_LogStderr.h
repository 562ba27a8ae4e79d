#pragma once

#include <wx/log.h>

#include <cstdio>

namespace Zendrel::TessacqStudio::Debugging {

/// A log target that writes each message to a stream at once, as one line with its time stamp.
class KWT_LogStderr : public wxLog {
public:
    /// `stream` is borrowed; null means standard error.
    explicit KWT_LogStderr(std::FILE* stream = nullptr) : stream_(stream ? stream : stderr) {}

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override;

private:
    std::FILE* const stream_;
};

} // namespace Zendrel::TessacqStudio::Debugging
