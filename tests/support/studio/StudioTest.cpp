#include "support/studio/StudioTest.h"

#include "Environment/Configuration.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Text.h"
#include "Tools/ThreadDeleter.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <stdexcept>

// The desktop libraries keep caches until the process ends, and run threads whose locks the sanitizer
// cannot see.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libglib-2.0\nleak:libpango\nleak:libcairo\n";
}

extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions()
{
    return "called_from_lib:libglib-2.0.so\ncalled_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libgio-2.0.so\ncalled_from_lib:libfontconfig.so\n"
           "called_from_lib:libpango-1.0.so\ncalled_from_lib:libpangoft2-1.0.so\n"
           // GLib unlocks by a tail call, so an unlock shows in its caller while the lock is hidden.
           "mutex:libgdk-3.so\nmutex:libgtk-3.so\nmutex:libgdk_pixbuf-2.0.so\nmutex:libatk-1.0.so\n"
           "mutex:libpangocairo-1.0.so\n"
           // A tool bar compares, under its lock, names that GLib's worker thread made.
           "called_from_lib:libgtk-3.so\n";
}

namespace Testing {

using namespace Zendrel::TessacqStudio;

namespace {

void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    ADD_FAILURE() << Tools::FromWx(wxString::Format("toolkit assertion \"%s\" in %s (%s:%d): %s", condition,
                                                    function, file, line, message));
}

} // namespace

StudioTest::StudioTest(bool (*startToolkit)()) : ownsToolkit_(startToolkit())
{
    xercesc::XMLPlatformUtils::Initialize();
}

StudioTest::~StudioTest()
{
    Tools::ThreadDeleter::WaitForAll();
    Environment::Configuration::DeleteInstances();
    Tools::GlobalOptions::UseTestServer = false;
    Tools::GlobalOptions::PrivateUsage = false;
    Tools::GlobalOptions::Exiting = false;
    xercesc::XMLPlatformUtils::Terminate();
    if (ownsToolkit_)
        wxEntryCleanup();
}

void StudioTest::StartToolkit(wxAppConsole* application)
{
    wxAppConsole::SetInstance(application);
    wxSetAssertHandler(&FailTest);

    char name[] = "TessacqStudio";
    char* arguments[] = {name, nullptr};
    int count = 1;
    if (!wxEntryStart(count, arguments))
        throw std::runtime_error("the toolkit did not start");
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

bool StudioTest::StartConsole()
{
    // An earlier case of this process may have left the full toolkit running.
    if (wxAppConsole::GetInstance())
        return false;
    StartToolkit(new wxAppConsole);
    return true;
}

} // namespace Testing
