#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::Tools {

wxString ToWx(std::string_view text)
{
    if (text.empty())
        return {};
    const wxString converted = wxString::FromUTF8(text.data(), text.size());
    return converted.empty() ? wxString::From8BitData(text.data(), text.size()) : converted;
}

std::string FromWx(const wxString& text)
{
    return text.utf8_string();
}

} // namespace Zendrel::TessacqStudio::Tools
