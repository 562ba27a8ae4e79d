// The studio's memory while a window shows live video.
#include "AppDevelopment/Widgets/AnalysisCanvas.h"
#include "AppDevelopment/Widgets/AnalysisWindow.h"
#include "ShellBench.h"
#include "support/Files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

// Under AddressSanitizer, freed blocks would wait in its quarantine and look like growth. The program holds
// only this test, so the others keep the full check.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options()
{
    return "quarantine_size_mb=0";
}

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {
namespace {

// The first frames fill the caches of the toolkit, the X library and the allocator.
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;
// A frame of the camera is 1.3 MB, so a picture kept per frame would pass this by far; so would 4 kB
// kept per frame. What the allocator keeps around stays well below it.
constexpr long kGrowthBoundBytes = 2 << 20;

long ResidentBytes(const std::string& process = "self")
{
    std::ifstream statm("/proc/" + process + "/statm");
    long sizePages = 0;
    long residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

/// The X server that the fixture started for this program, which holds the windows' pixmaps.
std::string XServerProcess()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (std::string child; children >> child;)
            if (Testing::ReadFile("/proc/" + child + "/comm").starts_with("Xvfb"))
                return child;
    }
    return "";
}

class LiveMemoryTest : public ShellBench {
protected:
    void CountPaints(AnalysisDoc* document)
    {
        wxWindow* zone = document->GetAnalysisWindow()->GetZones().at(Acquisition::DrawType::Color);
        zone->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints_;
            event.Skip();
        });
    }

    /// Each frame is painted before the next comes, as in the window of a camera slower than the screen.
    void ShowFrames(AnalysisDoc* document, int count)
    {
        for (int frame = 0; frame < count && !HasFailure(); ++frame) {
            const int before = paints_;
            DeliverFrame(document);
            EXPECT_TRUE(PumpUntil([&] { return paints_ > before; })) << "frame " << frame;
            // The scripted driver records every call; that is the test's memory, not the studio's.
            driver_->ClearCalls();
        }
    }

    int paints_ = 0;
};

TEST_F(LiveMemoryTest, StaysFlatWhileAWindowShowsLiveVideo)
{
    StartShell();
    AnalysisDoc* document = OpenNewSource(VideoCamera());
    ASSERT_NE(document, nullptr);
    document->SetActive();
    CountPaints(document);

    const std::string server = XServerProcess();
    ASSERT_FALSE(server.empty());

    ShowFrames(document, kWarmUpFrames);
    const long before = ResidentBytes();
    const long serverBefore = ResidentBytes(server);
    ShowFrames(document, kMeasuredFrames);
    const long growth = ResidentBytes() - before;
    const long serverGrowth = ResidentBytes(server) - serverBefore;

    EXPECT_LT(growth, kGrowthBoundBytes) << "over " << kMeasuredFrames << " frames";
    EXPECT_LT(serverGrowth, kGrowthBoundBytes) << "of the X server, over " << kMeasuredFrames << " frames";
    RecordProperty("growth_bytes", std::to_string(growth));
    RecordProperty("server_growth_bytes", std::to_string(serverGrowth));
}

} // namespace
} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
