#pragma once

#include "core/UtilsVector.h"

#include <wx/filename.h>
#include <wx/window.h>

#include <string>

namespace Zendrel::TessacqStudio::WidgetsBase {

namespace FileFilter {
enum Type : int {
    AllFiles = 0,
    SourceFiles = 1,
    CamFiles = 2,
    ProjectFiles = 3,
    ImageFiles = 4,
    AviFiles = 5
};
}

/// The studio's modal file dialogs. Accepting a file makes its folder the working folder. Without a
/// `defaultDir`, the first dialog of a run starts in the project folder and later ones in that last used.
class FileDialog {
public:
    /// Asks for a file to open, until an existing one is chosen, or for one to save to. Answers wxID_OK,
    /// with the choice in `file`, or wxID_CANCEL.
    static int Show(wxWindow* parent, const std::string& message, wxFileName& file, FileFilter::Type type,
                    bool open, const std::string& defaultFile = "", const std::string& defaultDir = "");

    /// Asks for one or more existing files. `files` changes only on wxID_OK.
    static int Show(wxWindow* parent, const std::string& message, Imavio::Utils::Vector<std::string>& files,
                    FileFilter::Type type, const std::string& defaultDir = "");

    /// An unknown type gives the filter of all files.
    static wxString RetrieveFileFilter(FileFilter::Type type);

    /// The folder in which a dialog starts. After a call with `remember`, that is the working folder.
    static wxString RetrieveDefaultDirectory(bool remember);

    static inline bool m_bCurrentDir = false;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
