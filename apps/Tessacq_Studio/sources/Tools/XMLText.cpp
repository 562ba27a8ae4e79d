#include "Tools/XMLText.h"

#include "Tools/Text.h"

#include <wx/strconv.h>

namespace Zendrel::TessacqStudio::Tools {

XMLText ToXml(std::string_view text)
{
    const wxCharBuffer units = ToWx(text).mb_str(wxMBConvUTF16());
    XMLText converted(units.length() / sizeof(XMLCh), XMLCh{});
    std::copy_n(units.data(), converted.size() * sizeof(XMLCh), reinterpret_cast<char*>(converted.data()));
    return converted;
}

std::string FromXml(const XMLCh* text)
{
    if (!text)
        return {};
    const std::size_t sizeBytes = std::char_traits<XMLCh>::length(text) * sizeof(XMLCh);
    return FromWx(wxString(reinterpret_cast<const char*>(text), wxMBConvUTF16(), sizeBytes));
}

} // namespace Zendrel::TessacqStudio::Tools
