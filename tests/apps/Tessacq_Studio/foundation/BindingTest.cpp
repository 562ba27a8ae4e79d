#include "binding/BoardList.h"
#include "binding/Channel.h"
#include "binding/Configuration.h"
#include "binding/Loader.h"
#include "support/BuildPaths.h"
#include "support/studio/ScriptedDriver.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace {

using namespace Zendrel::Tessacq;
using namespace testing;
namespace Script = Testing::Script;

constexpr int kAreaScanBoard = 1;

/// "code text" of the exception that `action` throws.
std::string FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& failure) {
        return std::to_string(failure.GetCode()) + ' ' + failure.What();
    }
    return "nothing was thrown";
}

TEST(Loader, ReportsAMissingLibraryEachTime)
{
    EXPECT_EQ(_TqCloseDriver(), TQ_OK);
    EXPECT_EQ(FailureOf([] { Boards.GetCount(); }), "-20 Cannot load Tessacq library");
    EXPECT_EQ(FailureOf([] { Boards.GetCount(); }), "-20 Cannot load Tessacq library");
}

TEST(Loader, RefusesALibraryThatLacksAnEntryPointAndRecovers)
{
    {
        const Testing::DriverLibrary incomplete(Testing::BuildDirectory() / "tests/incomplete/libTessacq.so");
        EXPECT_EQ(FailureOf([] { _TqOpenDriver(nullptr); }), "-20 Cannot load Tessacq library");
        EXPECT_EQ(FailureOf([] { _TqStartAcq(); }), "-20 Cannot load Tessacq library");
    }
    const Testing::ScriptedDriver driver;
    EXPECT_EQ(_TqStartAcq(), TQ_OK);
}

class Binding : public Test {
protected:
    static std::unique_ptr<Channel> NewChannel()
    {
        return std::make_unique<Channel>(Boards.GetBoardByDriverIndex(kAreaScanBoard), "B");
    }

    Testing::ScriptedDriver driver_;
};

TEST_F(Binding, OpensTheDriverOnceForConcurrentFirstCalls)
{
    std::latch start(3);
    int count = 0;
    {
        const auto load = [&] {
            start.arrive_and_wait();
            LoadTessacq();
        };
        const std::jthread first(load), second(load);
        start.arrive_and_wait();
        Config.GetParam(TQ_BoardCount, count);
    }
    EXPECT_EQ(count, 3);
    EXPECT_THAT(driver_->Calls("TqOpenDriver"), SizeIs(1));

    EXPECT_TRUE(FreeTessacq());
    EXPECT_THAT(driver_->Calls("TqCloseDriver"), SizeIs(1));
}

TEST_F(Binding, TriesAFailedOpenAgain)
{
    driver_->Refuse({.function = "TqOpenDriver", .status = TQ_IO_ERROR, .times = 1});
    EXPECT_EQ(FailureOf([] { Boards.GetCount(); }), "-3 Cannot open Tessacq library");
    EXPECT_EQ(Boards.GetCount(), 3);
}

TEST_F(Binding, FindsBoards)
{
    driver_->SetBoards({Script::VideoBoard(), Script::LineScanBoard(), Script::LineScanBoard()});
    Board* const second = Boards.GetBoardByDriverIndex(1);
    EXPECT_EQ(second->GetHandle(), TQ_BOARD + 1);
    EXPECT_EQ(Boards.GetBoardByBoardIdentifier("tintara_3003"), second);
    EXPECT_EQ(Boards.GetBoardByBoardName("Tintara_3003"), second);
    EXPECT_EQ(Boards.GetBoardByPciPosition(3), second);

    EXPECT_EQ(FailureOf([] { Boards.GetBoardByDriverIndex(Boards.GetCount()); }), "-1 No Board Found");
    EXPECT_EQ(FailureOf([] { Boards.GetBoardByDriverIndex(-1); }), "-1 No Board Found");
    EXPECT_EQ(FailureOf([] { Boards.GetBoardByBoardName("TINTARA"); }), "-1 No Board Found");
}

TEST_F(Binding, KeepsNoEmptyOrHalfBuiltBoardList)
{
    driver_->SetBoards({});
    EXPECT_EQ(Boards.GetCount(), 0);

    driver_->SetBoards({Script::VideoBoard(), Script::VideoBoard()});
    driver_->Refuse({.instance = TQ_BOARD + 1, .times = 1});
    EXPECT_EQ(FailureOf([] { Boards.GetCount(); }), "-1 No Board Found");
    EXPECT_EQ(Boards.GetBoardByDriverIndex(1)->GetHandle(), TQ_BOARD + 1);
}

TEST_F(Binding, CarriesEveryTypeOfValueByIdAndByName)
{
    const auto channel = NewChannel();
    Surface surface;
    int pixel = 0;
    channel->SetParam("LUT_Contrast:2", 1.5);
    channel->SetParam(TQ_ColorFormat, "Y10");
    channel->SetParam("FramesToAcquire", 0xFFFFFFFFu);
    channel->SetParam("LUT_Surface", surface);
    surface.SetParam(TQ_SurfaceAddr + 1, &pixel);

    double contrast = 0;
    char format[16] = "";
    int frames = 0;
    Surface* table = nullptr;
    void* address = nullptr;
    channel->GetParam(TQ_LUT_Contrast + 2, contrast);
    channel->GetParam("ColorFormat", format, sizeof format);
    channel->GetParam(TQ_FramesToAcquire, frames);
    channel->GetParam(TQ_LUT_Surface, table);
    surface.GetParam(TQ_SurfaceAddr + 1, address);
    EXPECT_EQ(contrast, 1.5);
    EXPECT_STREQ(format, "Y10");
    EXPECT_EQ(frames, -1);
    EXPECT_EQ(table, &surface);
    EXPECT_EQ(address, &pixel);
    EXPECT_EQ(driver_->PeekText(channel->GetHandle(), TQ_Connector), "B");
}

TEST_F(Binding, WordsEachKindOfFailure)
{
    const auto channel = NewChannel();
    SignalInfo info;
    int value = 0;
    driver_->Refuse({.function = "TqSetParamInt", .id = 0x148000, .status = TQ_INVALID_VALUE});
    driver_->Refuse({.function = "TqCreate", .status = TQ_IN_USE});
    driver_->Refuse({.function = "TqEnumerateParameters", .status = TQ_IO_ERROR});
    driver_->Refuse({.function = "TqStopAcq", .status = -99});

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { channel->SetParam(0x148000, 7); },
         R"(-13 Cannot set param "SurfaceCount" to value "7": Invalid Value)"},
        {[&] { channel->SetParam("FrameRate_Hz", 2.5); },
         R"(-7 Cannot set param "FrameRate_Hz" to value "2.500000": Not Supported)"},
        {[&] { channel->GetParam(TQ_CamFile, value); }, R"(-13 Cannot get param "CamFile": Invalid Value)"},
        {[&] { channel->GetParam(TQ_Gain, value); },
         R"(-2 Cannot get param "unknown parameter": Bad Parameter)"},
        {[] { Surface(); }, "-6 Cannot create Surface: In Use"},
        {[] { NewChannel(); }, "-6 Cannot create Channel: In Use"},
        {[&] { channel->WaitForSignal(1, 0, info); }, "-12 Wait Signal Error: Timeout"},
        {[&] { channel->GetSignalInfo(1, info); }, "-2 Get Signal Information Error: Bad Parameter"},
        {[&] { channel->UnregisterCallback(-1); }, "-9 Unregister Callback Error: Out of Bound"},
        {[&] { channel->RegisterRawCallback([](auto, auto, auto&) {}, nullptr, -1); },
         "-9 Register Callback Error: Out of Bound"},
        {[&] { channel->RegisterRawCallback(nullptr, nullptr, 1); }, "-4 Invalid callback function"},
        {[&] { channel->EnumerateParameters(nullptr, nullptr); }, "-3 TqEnumerateParameters failed"},
        {[&] { channel->GetSurface(channel->GetHandle()); }, "-13 Invalid Value"},
        {[&] { channel->GetSurface(0x40001234); }, "-2 \265C++ Internal Error"},
        {[] { Config.GetSurface(0x40000000); }, "-2 Bad Parameter"},
        {[] { ThrowTessacqException(_TqStopAcq(), OperationType::None); }, "-99 Unknown error"},
        {[] { throw Exception(1, std::string(2000, 'x').c_str()); }, "1 " + std::string(1023, 'x')},
    };
    for (const auto& [action, expected] : cases)
        EXPECT_EQ(FailureOf(action), expected);
}

TEST_F(Binding, ChangesTheChannelStateOnlyWhereItShould)
{
    const struct {
        void (Channel::*request)();
        const char* before;
        const char* after;
    } cases[] = {
        {&Channel::Prepare, "IDLE", "READY"},  {&Channel::Prepare, "ACTIVE", "ACTIVE"},
        {&Channel::Prepare, "ORPHAN", "IDLE"}, {&Channel::SetActive, "ORPHAN", "ACTIVE"},
        {&Channel::SetIdle, "ACTIVE", "IDLE"}, {&Channel::SetIdle, "READY", "READY"},
    };
    const auto channel = NewChannel();
    for (const auto& [request, before, after] : cases) {
        driver_->Poke(channel->GetHandle(), TQ_ChannelState, before);
        (*channel.*request)();
        EXPECT_EQ(driver_->PeekText(channel->GetHandle(), TQ_ChannelState), after) << "from " << before;
    }
}

TEST_F(Binding, LeavesNoDriverObjectBehindAFailedConstructor)
{
    EXPECT_THROW(Channel(Boards.GetBoardByDriverIndex(0), "NOWHERE"), Exception);
    driver_->Refuse({.id = TQ_sctxt});
    EXPECT_THROW(Surface(), Exception);
    EXPECT_THAT(driver_->Channels(), IsEmpty());
    EXPECT_THAT(driver_->Surfaces(), IsEmpty());
}

TEST_F(Binding, CopiesRoiExtentsIntoTheWindowsAndClearsTheRest)
{
    const auto channel = NewChannel();
    const auto peek = [&](TqParamId id) { return driver_->PeekInteger(channel->GetHandle(), id); };
    auto& extents = channel->GetRoiExtents();
    for (int i = 1; i <= 4; ++i)
        extents.Add({i, 10 * i, 100 * i, 1000 * i});
    extents.Remove(0);
    extents.Remove(0);

    EXPECT_EQ(peek(TQ_WindowMode), 6);
    EXPECT_THAT((std::array{peek(TQ_WindowOrgX + 1), peek(TQ_WindowOrgY + 1), peek(TQ_WindowWidth + 1),
                            peek(TQ_WindowHeight + 1), peek(TQ_WindowWidth + 2), peek(TQ_WindowHeight + 3)}),
                ElementsAre(4, 40, 400, 4000, 0, 0));

    driver_->Refuse({.id = TQ_WindowOrgY + 3, .status = TQ_IO_ERROR, .times = 1});
    EXPECT_THROW(extents.Remove(0), Exception);
    extents.Remove(0);
    EXPECT_EQ(peek(TQ_WindowMode), 2);
}

class Signals : public Binding {
protected:
    struct Received {
        int signal;
        Surface* surface;
        std::thread::id thread;
    };

    Signals()
    {
        for (TqParamId signal = 0; signal <= TQ_SIG_END_CHANNEL_ACTIVITY; ++signal)
            channel_->SetParam(TQ_SignalEnable + signal, TQ_SignalEnable_ON);
    }

    void Listen(int signal) { channel_->RegisterCallback(this, &Signals::Note, signal); }

    void Note(Channel&, SignalInfo& info)
    {
        received_.push_back({info.Signal, info.Surface, std::this_thread::get_id()});
    }

    /// Raises the signals, and answers those that reached Note.
    std::vector<int> Raise(const std::vector<int>& signals)
    {
        received_.clear();
        for (const int signal : signals)
            driver_->Signal(handle_, signal);
        driver_->WaitForCallbacks();
        std::vector<int> numbers;
        for (const Received& each : received_)
            numbers.push_back(each.signal);
        return numbers;
    }

    std::vector<Received> received_;
    std::unique_ptr<Channel> channel_ = NewChannel();
    const TqHandle handle_ = channel_->GetHandle();
};

TEST_F(Signals, HandOverOneWrapperForEachSurfaceOnTheDriversThread)
{
    Listen(TQ_SIG_ANY);
    const TqHandle surface = driver_->DeliverFrame(handle_, {});
    driver_->Signal(handle_, TQ_SIG_SURFACE_PROCESSING, surface);
    driver_->Signal(handle_, TQ_SIG_ACQUISITION_FAILURE, surface);
    const TqHandle other = driver_->DeliverFrame(handle_, {});
    driver_->WaitForCallbacks();

    ASSERT_THAT(received_, SizeIs(4));
    EXPECT_EQ(received_[0].surface->GetHandle(), surface);
    EXPECT_EQ(received_[1].surface, received_[0].surface);
    EXPECT_EQ(received_[2].surface, nullptr);
    EXPECT_EQ(received_[3].surface->GetHandle(), other);
    EXPECT_NE(received_[0].thread, std::this_thread::get_id());

    received_[0].surface->Reserve();
    EXPECT_EQ(driver_->PeekText(surface, TQ_SurfaceState), "RESERVED");
}

TEST_F(Signals, CanBePolledAndTakeAForeignContextForNoWrapper)
{
    const TqHandle surface = driver_->DeliverFrame(handle_, {});
    driver_->Poke(surface, TQ_sctxt, 0x12345678);
    SignalInfo awaited, last;
    channel_->WaitForSignal(TQ_SIG_SURFACE_PROCESSING, TQ_INFINITE, awaited);
    channel_->GetSignalInfo(TQ_SIG_SURFACE_PROCESSING, last);
    EXPECT_EQ(awaited.Surface->GetHandle(), surface);
    EXPECT_EQ(last.Surface, awaited.Surface);
}

TEST_F(Signals, GoOnAfterAThrowingCallbackOrABadRecord)
{
    Listen(TQ_SIG_ANY);
    channel_->RegisterRawCallback([](auto, auto, auto&) { throw 42; }, nullptr, 7);
    // Signal 1 comes without a surface here, and signal 0 is never delivered.
    EXPECT_THAT(Raise({7, 1, 0, 10}), ElementsAre(10));
}

TEST_F(Signals, KeepOneRegistrationUntilTheLastCallbackGoes)
{
    driver_->Refuse({.function = "TqRegisterCallback", .times = 1});
    EXPECT_EQ(FailureOf([&] { Listen(7); }), "-4 Register Callback Error: Internal Error");
    driver_->ClearCalls();
    Listen(10);
    Listen(10);
    EXPECT_THAT(Raise({7, 10, 11}), ElementsAre(7, 10));

    channel_->UnregisterCallback(7);
    EXPECT_THAT(Raise({7, 10}), ElementsAre(10));
    EXPECT_THAT(driver_->Calls("TqRegisterCallback"), SizeIs(1));
    channel_->UnregisterCallback(10);
    EXPECT_THAT(driver_->Calls("TqRegisterCallback"), SizeIs(2));
}

TEST_F(Signals, StopWhenTheDriverRefusesToDeleteTheChannel)
{
    Listen(TQ_SIG_ANY);
    const TqHandle surface = driver_->DeliverFrame(handle_, {});
    driver_->WaitForCallbacks();
    bool released = false;
    channel_->GetAttachment().data = &released;
    channel_->GetAttachment().release = [](void* flag) { *static_cast<bool*>(flag) = true; };

    driver_->Refuse({.function = "TqDelete", .status = TQ_IN_USE});
    EXPECT_EQ(FailureOf([&] { channel_->Delete(); }), "-6 Cannot delete Channel: In Use");
    EXPECT_EQ(FailureOf([] { Surface().Delete(); }), "-6 Cannot delete Surface: In Use");
    channel_.reset();

    EXPECT_TRUE(released);
    EXPECT_EQ(driver_->PeekInteger(surface, TQ_sctxt), 0);
    EXPECT_THAT(Raise({7}), IsEmpty());
}

} // namespace
