// The project variant of the sources document: a named file in a folder of its own.
#include "Environment/UserSourcesDocument.h"

#include "AppDevelopment/Widgets/ProjectFilenameDLG.h"
#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "Tools/XMLText.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <xercesc/dom/DOMElement.hpp>

namespace Zendrel::TessacqStudio::Environment {

namespace {

constexpr char kStudioName[] = "Tessacq Studio";

wxWindow* MainFrame()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxString UserValue(const char* key)
{
    wxString value;
    Configuration::RetrieveValue("", key, value, Configuration::User);
    return value;
}

wxString FolderOrWorkingDirectory(const wxString& folder)
{
    return folder.empty() ? wxGetCwd() : folder;
}

} // namespace

bool UserSourcesDocument::Create()
{
    if (IsDocumentOpen() && !Close())
        return false;
    const wxString name = wxString::Format("NewProject%d", m_projectCounter++);
    if (!CreateDocument("project", name))
        return false;
    m_fileName = name;
    SetMainFrameTitle();
    return true;
}

bool UserSourcesDocument::Close()
{
    if (!IsDocumentOpen())
        return true;
    if (m_modified) {
        const int answer = WidgetsBase::ShowMessage(
            MainFrame(), "The Project has been modified. Do you want to save it ?", wxYES_NO | wxCANCEL);
        if (answer == wxID_CANCEL)
            return false;
        if (answer == wxID_YES && !Save(true))
            return false;
        if (answer == wxID_NO && m_hasFileName) {
            // Only the opened mark of the file on the disk goes.
            if (ParseFile())
                Save(true);
        }
    }
    ReleaseDocument();
    SetMainFrameTitle();
    return true;
}

bool UserSourcesDocument::AskForFileName()
{
    if (m_hasFileName)
        return true;
    AppDevelopment::Widgets::ProjectFilenameDLG dialog(MainFrame(), wxID_ANY, "Specify a project name");
    dialog.InitControls(wxFileName(m_fileName).GetFullName(),
                        FolderOrWorkingDirectory(UserValue("ProjectFolderPath")));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString name = dialog.GetProjectName();
    const wxString location = dialog.GetProjectLocation();
    m_fileName = location + "/" + name + "/" + name + ".zsp";
    m_hasFileName = true;
    if (Element* root = Root())
        root->setAttribute(u"name", Tools::ToXml(Tools::FromWx(name)).c_str());
    SetMainFrameTitle();
    Configuration::SetValue("", "LastProject", m_fileName, Configuration::User);
    Configuration::SetValue("", "ProjectFolderPath", location, Configuration::User);
    return true;
}

void UserSourcesDocument::SetMainFrameTitle()
{
    auto* frame = dynamic_cast<wxFrame*>(MainFrame());
    if (!frame)
        return;
    if (const Element* root = Root())
        frame->SetTitle(Tools::ToWx(Tools::FromXml(root->getAttribute(u"name"))) + " - " + kStudioName);
    else
        frame->SetTitle(kStudioName);
}

void UserSourcesDocument::SetOpenedState()
{
    if (Element* root = Root())
        root->setAttribute(u"state", u"opened");
}

void UserSourcesDocument::RemoveOpenedState()
{
    if (Element* root = Root())
        root->removeAttribute(u"state");
}

bool UserSourcesDocument::ConfirmReopen() const
{
    return WidgetsBase::ShowMessage(nullptr,
                                    "This Project is already opened in another instance of Imavio Studio.\n"
                                    "Do you really want to reopen it ? (risk of data loss)",
                                    wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) == wxID_YES;
}

bool UserSourcesDocument::Open()
{
    if (IsDocumentOpen() && !Close())
        return false;
    const auto dialog = WidgetsBase::MakeChooser<wxFileDialog>(
        MainFrame(), "Specify Project Filename", FolderOrWorkingDirectory(UserValue("ProjectFolderPath")), "",
        "Tessacq Studio Files (*.zsp)|*.zsp", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog->ShowModal() != wxID_OK)
        return false;
    m_fileName = dialog->GetPath();
    if (!Load(false))
        return false;
    Configuration::SetValue("", "LastProject", m_fileName, Configuration::User);
    CreateBackupCopy();
    return true;
}

bool UserSourcesDocument::LoadLastProject(wxString path)
{
    const bool remembered = path.empty();
    if (remembered)
        path = UserValue("LastProject");
    if (path.empty())
        return Create();
    if (!wxFileExists(path)) {
        WidgetsBase::ShowMessage(MainFrame(),
                                 remembered ? "The last project could not be found. Please open an existing "
                                              "project or create a new one."
                                            : "The specified project could not be loaded !",
                                 wxOK | wxICON_WARNING);
        return false;
    }
    wxFileName file(path);
    file.MakeAbsolute();
    m_fileName = file.GetFullPath();
    Configuration::SetValue("", "LastProject", m_fileName, Configuration::User);
    if (!Load(false))
        return false;
    CreateBackupCopy();
    return true;
}

bool UserSourcesDocument::CreateBackupCopy()
{
    return wxCopyFile(m_fileName, m_fileName + ".bak", true);
}

} // namespace Zendrel::TessacqStudio::Environment
