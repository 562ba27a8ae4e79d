#include "Acquisition/CamFilesUpdateInfo.h"

#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "Tools/XPathParser.h"

namespace Zendrel::TessacqStudio::Acquisition {

using Environment::Configuration;

void CamFilesUpdateInfo::RetrieveInstalledUpdate()
{
    if (installedDate_.empty() &&
        !Configuration::RetrieveValue("", CAMFILEUPDATE_REGKEY, installedDate_, Configuration::User))
        installedDate_ = NEVER_UPDATED;
}

void CamFilesUpdateInfo::StoreUpdateDate(const std::string& date)
{
    Configuration::SetValue("", CAMFILEUPDATE_REGKEY, date, Configuration::User);
}

std::string CamFilesUpdateInfo::GetLastInstalledDate()
{
    RetrieveInstalledUpdate();
    return installedDate_;
}

std::string CamFilesUpdateInfo::GetLastInstalledUpdateStatus()
{
    const std::string date = GetLastInstalledDate();
    if (date == NEVER_UPDATED || date == NONE_INSTALLED)
        return "No CamFile installed";
    return "Last installed CamFiles update: " + date;
}

bool CamFilesUpdateInfo::IsLastUpdateInstalled()
{
    return GetLastInstalledDate() == updateDesc_.date;
}

std::string CamFilesUpdateInfo::GetAvailableUpdateInfo()
{
    return IsLastUpdateInstalled() ? "Latest update already installed"
                                   : "Available update: " + updateDesc_.date;
}

void CamFilesUpdateInfo::UpdateData(const std::string& descriptionFile)
{
    const Tools::XPathParser description(descriptionFile);
    const bool complete = description.GetString("/CamFileArchive/Date/text()", updateDesc_.date) &&
                          description.GetString("/CamFileArchive/Size/text()", updateDesc_.size) &&
                          description.GetString("/CamFileArchive/Location/text()", updateDesc_.location);
    if (!complete) {
        ResetData();
        return;
    }
    // A description that claims UTF-8 and is not would give a date that the user's store cannot keep as
    // it is, so that the installed update would be offered again at every start.
    for (std::string* text : {&updateDesc_.date, &updateDesc_.size, &updateDesc_.location})
        *text = Tools::FromWx(Tools::ToWx(*text));
}

} // namespace Zendrel::TessacqStudio::Acquisition
