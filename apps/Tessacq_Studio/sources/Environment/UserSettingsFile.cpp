#include "Environment/UserSettingsFile.h"

#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"

#include <wx/filefn.h>
#include <wx/utils.h>
#include <xercesc/dom/DOMElement.hpp>

#include <sys/stat.h>

namespace Zendrel::TessacqStudio::Environment {

namespace {

constexpr char kPathKey[] = "UserSettingsFile";
constexpr char kLegacyPathKey[] = "LastProject";
constexpr char kRootName[] = "TessacqStudio.settings";
constexpr char kDefaultRelativePath[] = "/.zendrel/tessacqstudio/TessacqStudio.settings";

wxString UserValue(const char* key)
{
    wxString value;
    Configuration::RetrieveValue("", key, value, Configuration::User);
    return value;
}

} // namespace

UserSettingsFile* UserSettingsFile::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new UserSettingsFile;
    return m_pInstance;
}

void UserSettingsFile::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

wxString UserSettingsFile::MakeDefaultPath()
{
    wxString path = wxGetHomeDir();
    for (const char* folder : {".zendrel", "tessacqstudio"}) {
        path += "/";
        path += folder;
        // A folder that exists, or that cannot be made, shows itself when the file is written.
        ::mkdir(path.fn_str(), 0777);
    }
    return path + "/TessacqStudio.settings";
}

bool UserSettingsFile::LoadUserSettings()
{
    wxString path = UserValue(kPathKey);
    if (path.empty())
        path = UserValue(kLegacyPathKey);
    if (UserValue(kPathKey).empty() && !wxFileExists(path)) {
        // Without a configured file, the one at the default place is ours: it is written at close.
        const wxString defaultPath = wxGetHomeDir() + kDefaultRelativePath;
        if (wxFileExists(defaultPath))
            path = defaultPath;
    }
    bool loaded = false;
    if (!path.empty() && wxFileExists(path)) {
        m_fileName = path;
        loaded = Load(true);
        if (!loaded)
            KeepUnreadableFile();
    }
    if (!loaded)
        Create();
    ModifyRootElement();
    return true;
}

void UserSettingsFile::KeepUnreadableFile() const
{
    if (!m_fileName.empty() && wxFileExists(m_fileName))
        wxCopyFile(m_fileName, m_fileName + ".bak", true);
}

void UserSettingsFile::ModifyRootElement()
{
    if (Element* root = Root())
        root->setAttribute(u"name", u"TessacqStudio.settings");
    m_modified = true;
}

bool UserSettingsFile::Create()
{
    if (IsDocumentOpen())
        Close();
    return CreateDocument("usersettings", kRootName);
}

bool UserSettingsFile::Close()
{
    if (!IsDocumentOpen())
        return true;
    if (m_modified && !Save(true))
        WidgetsBase::ShowMessage(nullptr,
                                 "The settings could not be saved to \"" + m_fileName +
                                     "\". The sources and values of this session are lost.",
                                 wxOK | wxICON_ERROR | wxCENTRE);
    ReleaseDocument();
    return true;
}

bool UserSettingsFile::AskForFileName()
{
    const wxString stored = UserValue(kPathKey);
    const bool legacy = stored.Contains("RedazeRuzoro.qvs");
    if (m_hasFileName && !stored.empty() && !legacy)
        return true;
    if (!stored.empty() && !legacy) {
        m_fileName = stored;
    } else {
        m_fileName = MakeDefaultPath();
        Configuration::SetValue("", kPathKey, m_fileName, Configuration::User);
    }
    m_hasFileName = true;
    return true;
}

} // namespace Zendrel::TessacqStudio::Environment
