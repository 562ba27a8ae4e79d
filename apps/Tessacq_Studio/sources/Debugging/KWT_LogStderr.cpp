#include "Debugging/KWT_LogStderr.h"

#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::Debugging {

// The toolkit has put the time stamp and the level in front of the message already.
void KWT_LogStderr::DoLogTextAtLevel(wxLogLevel, const wxString& message)
{
    std::fprintf(stream_, "%s\n", Tools::FromWx(message).c_str());
    std::fflush(stream_);
}

} // namespace Zendrel::TessacqStudio::Debugging
