#include "Acquisition/CameraSource.h"
#include "AppDevelopment/Widgets/AppInitializer.h"

#include <cstdio>
#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(Zendrel::TessacqStudio::AppDevelopment::Widgets::AppInitializer);

int main(int argc, char** argv)
{
    const int status = wxEntry(argc, argv);
    // A closed source may have left a wait for a grabber inside the driver, which cannot cut it short. The
    // driver must not close under that call, and a process that ends holds on to nothing of the driver's,
    // so the studio ends here, its settings saved and its windows gone.
    if (!Zendrel::TessacqStudio::Acquisition::CameraSource::EndLeftGrabberWaits()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
