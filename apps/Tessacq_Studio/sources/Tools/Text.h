// Conversions between the studio's 8-bit texts and the toolkit's. Always use these: the toolkit's
// implicit conversions follow the locale, and give an empty text for a byte that it does not know.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

namespace Zendrel::TessacqStudio::Tools {

/// Reads `text` as UTF-8, or as Latin-1 when it is not valid UTF-8.
wxString ToWx(std::string_view text);

/// Answers UTF-8.
std::string FromWx(const wxString& text);

} // namespace Zendrel::TessacqStudio::Tools
