// Conversions between the studio's 8-bit texts and those of the DOM.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

namespace Zendrel::TessacqStudio::Tools {

using XMLText = std::basic_string<XMLCh>;

/// Reads `text` as UTF-8, or as Latin-1 when it is not valid UTF-8.
XMLText ToXml(std::string_view text);

/// Answers UTF-8; null gives "".
std::string FromXml(const XMLCh* text);

} // namespace Zendrel::TessacqStudio::Tools
