// The description of the camera-file update that the web server sends. Whatever it holds, the date
// that marks the update as installed reads back the same at the next start, so that an installed update
// is not offered again.
#include "Acquisition/CamFilesUpdateInfo.h"
#include "Environment/Configuration.h"

#include "FuzzInput.h"
#include "ToolkitAssertions.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Zendrel::TessacqStudio::Acquisition::CamFilesUpdateInfo;
using Zendrel::TessacqStudio::Acquisition::UpdateDesc;
using Zendrel::TessacqStudio::Environment::Configuration;

void Fail(const char* what, const UpdateDesc& update)
{
    std::fprintf(stderr, "%s: date \"%s\", size \"%s\", location \"%s\"\n", what, update.date.c_str(),
                 update.size.c_str(), update.location.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The installed update's date lies in the user's store, in the home folder.
    static const Fuzzing::PrivateHome home;
    static wxInitializer toolkit;
    [[maybe_unused]] static const bool assertionsAbort = (Fuzzing::AbortOnToolkitAssertions(), true);
    const Fuzzing::MemoryFile description(data, size);

    CamFilesUpdateInfo available;
    available.UpdateData(description.Path());
    const UpdateDesc update = available.GetUpdateDesc();
    available.GetAvailableUpdateInfo();
    available.StoreUpdateDate();
    Configuration::DeleteInstances();

    CamFilesUpdateInfo next;
    next.UpdateData(description.Path());
    if (!next.IsLastUpdateInstalled())
        Fail("the installed update's date did not read back", update);
    Configuration::DeleteInstances();
    return 0;
}
