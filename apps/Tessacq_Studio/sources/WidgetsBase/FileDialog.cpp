#include "WidgetsBase/FileDialog.h"

#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/filedlg.h>

#include <algorithm>

namespace Zendrel::TessacqStudio::WidgetsBase {

using Environment::Configuration;
using Tools::ToWx;

namespace {

constexpr char kInvalidName[] = "Invalid filename !";

constexpr const char* kFilters[] = {
    "All files (*.*)|*.*",
    "Source files (*.src)|*.src",
    "CAM files (*.cam)|*.cam",
    "Tessacq Studio Files (*.zsp)|*.zsp",
    "Image Files (*.tif, *.bmp, *.jpg)|*.tif; *.bmp; *.jpg",
    "AVI Files (*.avi)|*.avi",
};

/// The native dialog would take the blank after a semicolon as part of the next pattern.
wxString Wildcard(FileFilter::Type type)
{
    wxString wildcard = FileDialog::RetrieveFileFilter(type);
    wildcard.Replace("; ", ";");
    return wildcard;
}

wxString StartFolder(const std::string& defaultDir)
{
    return defaultDir.empty() ? FileDialog::RetrieveDefaultDirectory(true) : ToWx(defaultDir);
}

bool AllExist(const wxArrayString& paths)
{
    return !paths.empty() &&
           std::all_of(paths.begin(), paths.end(), [](const wxString& path) { return wxFileExists(path); });
}

} // namespace

int FileDialog::Show(wxWindow* parent, const std::string& message, wxFileName& file, FileFilter::Type type,
                     bool open, const std::string& defaultFile, const std::string& defaultDir)
{
    const long style = (open ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT) | wxFD_CHANGE_DIR;
    const auto dialog = MakeChooser<wxFileDialog>(parent, ToWx(message), StartFolder(defaultDir),
                                                  ToWx(defaultFile), Wildcard(type), style);
    while (dialog->ShowModal() == wxID_OK) {
        file.Assign(dialog->GetPath());
        if (!open || file.FileExists())
            return wxID_OK;
        ShowMessage(parent, kInvalidName, wxOK);
    }
    return wxID_CANCEL;
}

int FileDialog::Show(wxWindow* parent, const std::string& message, Imavio::Utils::Vector<std::string>& files,
                     FileFilter::Type type, const std::string& defaultDir)
{
    const auto dialog =
        MakeChooser<wxFileDialog>(parent, ToWx(message), StartFolder(defaultDir), "", Wildcard(type),
                                  wxFD_OPEN | wxFD_MULTIPLE | wxFD_CHANGE_DIR);
    while (dialog->ShowModal() == wxID_OK) {
        wxArrayString paths;
        dialog->GetPaths(paths);
        if (AllExist(paths)) {
            files.Clear();
            for (const wxString& path : paths)
                files.Add(Tools::FromWx(path));
            return wxID_OK;
        }
        ShowMessage(parent, kInvalidName, wxICON_EXCLAMATION | wxOK);
    }
    return wxID_CANCEL;
}

wxString FileDialog::RetrieveFileFilter(FileFilter::Type type)
{
    return kFilters[type >= 0 && type < std::ssize(kFilters) ? type : FileFilter::AllFiles];
}

wxString FileDialog::RetrieveDefaultDirectory(bool remember)
{
    wxString folder;
    if (!m_bCurrentDir)
        Configuration::RetrieveValue("", "ProjectFolderPath", folder, Configuration::User);
    if (remember)
        m_bCurrentDir = true;
    return folder.empty() ? wxGetCwd() : folder;
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
