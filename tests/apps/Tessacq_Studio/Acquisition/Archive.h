#pragma once

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// A zip archive that is not compressed, so that a test can edit its bytes. A name that ends with a
/// slash is a folder; a file holds the text "new <name>", then `padding`.
inline std::string MakeArchive(const std::vector<std::string>& names, const std::string& padding = {})
{
    wxMemoryOutputStream memory;
    wxZipOutputStream zip(memory, 0, wxConvUTF8);
    for (const std::string& name : names) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        const std::string text = name.ends_with('/') ? "" : "new " + name + padding;
        zip.Write(text.data(), text.size());
    }
    zip.Close();
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace Zendrel::TessacqStudio::Acquisition
