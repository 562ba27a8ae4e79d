#pragma once

#include "Environment/UserSourcesDocument.h"

namespace Zendrel::TessacqStudio::Environment {

/// The user's settings file: every source that the user made, with the values that the user changed.
/// It is read at start-up, changed in memory, and written when the studio closes.
class UserSettingsFile : public UserSourcesDocument {
public:
    /// Created at first use, with no document open.
    static UserSettingsFile* GetInstance();
    /// Neither closes nor saves.
    static void DeleteInstance();

    /// Loads the configured file, or else starts an empty document. Always true.
    bool LoadUserSettings();
    void ModifyRootElement();

    bool Create() override;
    /// Saves a modified document, and says so when that fails. Always true.
    bool Close() override;
    /// The configured path, or else the default one, which is then configured.
    bool AskForFileName() override;
    void SetMainFrameTitle() override {}
    void SetOpenedState() override {}
    void RemoveOpenedState() override {}

    /// ~/.zendrel/tessacqstudio/TessacqStudio.settings; the folders are made on the way.
    static wxString MakeDefaultPath();

private:
    UserSettingsFile() = default;
    ~UserSettingsFile() override = default;

    /// Keeps a file that could not be read beside it, since the next save replaces it.
    void KeepUnreadableFile() const;

    static inline UserSettingsFile* m_pInstance = nullptr;
};

} // namespace Zendrel::TessacqStudio::Environment
