// For the fuzz targets over the studio's code: a toolkit assertion is a fault, as in the studio's tests.
#pragma once

#include <wx/debug.h>

#include <cstdio>
#include <cstdlib>

namespace Fuzzing {

inline void AbortOnToolkitAssertions()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& condition,
                          const wxString& message) {
        std::fprintf(stderr, "%s:%d: toolkit assertion %s %s\n", file.utf8_str().data(), line,
                     condition.utf8_str().data(), message.utf8_str().data());
        std::abort();
    });
}

} // namespace Fuzzing
