#include "Resources/IconCollection.h"
#include "Resources/IconImages.h"
#include "Resources/ResourceManager.h"
#include "WidgetsBase/MainTimer.h"
#include "core/Exception.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>

namespace {

using namespace Zendrel::TessacqStudio::Resources;
using namespace Zendrel::TessacqStudio::WidgetsBase;
using Resources = Testing::GuiTest;

TEST_F(Resources, IconsLoadAtTheSizesThatTheLayoutsExpect)
{
    const std::map<std::string, wxSize> larger{
        {"closecross", {11, 10}},  {"delete", {24, 24}},       {"download", {24, 24}},
        {"home", {24, 24}},        {"open24", {24, 24}},       {"camera32x32", {32, 32}},
        {"cameraerror", {32, 32}}, {"cameramosaic", {32, 32}}, {"cameramosaicerror", {32, 32}},
        {"lookuptable", {32, 32}}, {"whitebalance", {32, 32}}, {"shadingcorrection", {32, 32}},
        {"warning", {48, 48}}};
    EXPECT_EQ(IconImages().size(), 53u);
    for (const IconImage& image : IconImages()) {
        const wxBitmap& icon = IconCollection::RetrieveIcon(image.name);
        ASSERT_TRUE(icon.IsOk()) << image.name;
        EXPECT_TRUE(icon.GetSize() == (larger.contains(image.name) ? larger.at(image.name) : wxSize(16, 16)))
            << image.name;
    }
    for (const char* name :
         {"Standard", "Busy", "Magnify", "Inside", "SizeNS", "SizeWE", "SizeNE-SW", "SizeNW-SE"})
        EXPECT_TRUE(ResourceManager::GetCursor(name).IsOk()) << name;
}

TEST_F(Resources, IconsAreFoundByNameAndState)
{
    IconCollection& icons = *IconCollection::GetInstance();
    int index = 0;
    EXPECT_TRUE(icons.RetrieveIconIndex("ZOOM", index));
    EXPECT_EQ(index, 52);
    EXPECT_FALSE(icons.RetrieveIconIndex("zoom ", index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(IconCollection::RetrieveWXIcon("zoom").IsOk());
    EXPECT_FALSE(IconCollection::RetrieveWXIcon("zoom ").IsOk());
    EXPECT_FALSE(icons.RetrieveIcon(99, static_cast<IconState::Type>(4)).IsOk());
    EXPECT_THROW(icons.RetrieveIcon(53, IconState::Normal), Zendrel::Imavio::Exception);

    const wxBitmap normal(1, 1), error(2, 2);
    icons.Add({"mine", normal, wxNullBitmap, error});
    EXPECT_TRUE(IconCollection::RetrieveIcon("mine", IconState::Warning).IsSameAs(normal));
    EXPECT_TRUE(IconCollection::RetrieveIcon("mine", IconState::Error).IsSameAs(error));
}

struct Ticks final : TimerObserver {
    Ticks(std::string& sharedLog, char ownMark) : log(sharedLog), mark(ownMark) {}
    void OnTimer() override { log += mark; }

    std::string& log;
    char mark;
};

using Timer = Testing::GuiTest;

TEST_F(Timer, CallsObserversByTheirPeriodsInOrder)
{
    std::string log;
    Ticks a(log, 'a'), b(log, 'b');
    MainTimer& timer = *MainTimer::GetInstance();
    timer.AddObserver(&a, 1);
    timer.AddObserver(&b, 1);
    timer.AddObserver(&a, 2);
    for (int tick = 1; tick <= 600; ++tick)
        timer.Notify();
    EXPECT_THAT(log, testing::StartsWith("babbab"));

    // The count starts again after 601, so two odd ticks follow each other.
    log.clear();
    for (int tick = 601; tick <= 603; ++tick)
        timer.Notify();
    EXPECT_EQ(log, "bbab");

    log.clear();
    timer.RemoveObserver(&a);
    timer.RemoveObserver(&a);
    EXPECT_TRUE(PumpUntil([&] { return !log.empty(); }));
    timer.Notify();
    EXPECT_THAT(log, testing::Each('b'));
}

} // namespace
