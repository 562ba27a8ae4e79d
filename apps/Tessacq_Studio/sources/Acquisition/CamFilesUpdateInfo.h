#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// The update that the web server offers.
struct UpdateDesc {
    /// Identifies the update; it is only ever compared as a text.
    std::string date;
    /// In megabytes.
    std::string size;
    /// The URL of the zip archive.
    std::string location;
};

/// Compares the available update of the camera files with the installed one, whose date is kept in
/// the user's configuration. GUI thread only.
class CamFilesUpdateInfo {
public:
    static constexpr char CAMFILEUPDATE_REGKEY[] = "CamFileUpdateDate";
    /// Stored when the user declines the first update, so that it is not offered again.
    static constexpr char NONE_INSTALLED[] = "NoneInstalled";
    /// What a missing key reads as.
    static constexpr char NEVER_UPDATED[] = "NeverUpdated";

    /// Read once; an object does not see what is stored later.
    std::string GetLastInstalledDate();
    std::string GetLastInstalledUpdateStatus();
    bool IsLastUpdateInstalled();
    std::string GetAvailableUpdateInfo();

    const UpdateDesc& GetUpdateDesc() const { return updateDesc_; }
    /// Reads a downloaded description. A file that is not one leaves the three texts empty.
    void UpdateData(const std::string& descriptionFile);
    void ResetData() { updateDesc_ = {}; }

    /// Marks the available update as installed.
    void StoreUpdateDate() const { StoreUpdateDate(updateDesc_.date); }
    static void StoreUpdateDate(const std::string& date);
    static void InitializeValue() { StoreUpdateDate(NONE_INSTALLED); }

private:
    void RetrieveInstalledUpdate();

    std::string installedDate_;
    UpdateDesc updateDesc_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
