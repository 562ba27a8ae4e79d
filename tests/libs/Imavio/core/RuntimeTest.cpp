#include "core/Library.h"
#include "core/ThreadState.h"
#include "core/UtilsVector.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

#include <latch>
#include <thread>

using namespace Testing;
using testing::ElementsAre;

namespace {

TEST(ThreadState, EachThreadHasItsOwnRecordUntilItEnds)
{
    ZSetError(Z_ERROR_INVALID_OPERATION);
    TraceSilent();
    QelTLSStruct& mine = *ZGetTLSPtr();
    mine.un32JpegQuality = mine.un32StripSize = mine.un8BilevelThreshold = 9;
    const int records = ThreadLocalStorageMgr::GetInstance()->NbRecords();

    std::jthread([&] {
        EXPECT_EQ(ZGetError(), 0);
        EXPECT_EQ(ZGetTraceMode(), 0);
        EXPECT_EQ(ZGetTLSPtr()->un32JpegQuality, 50u);
        EXPECT_EQ(ZGetTLSPtr()->un8BilevelThreshold, 128);
        EXPECT_EQ(ZGetTLSPtr()->un32StripSize, 8192u);
        EXPECT_EQ(ZGetTLSPtr()->c24OverlayColor.m_un8C0, 255);
        EXPECT_EQ(ThreadLocalStorageMgr::GetInstance()->NbRecords(), records + 1);
        ZSetError(Z_ERROR_INTERNAL);
    }).join();

    EXPECT_EQ(ZGetError(), 1003);
    EXPECT_EQ(ThreadLocalStorageMgr::GetInstance()->NbRecords(), records);

    Initialize();
    std::jthread([] { EXPECT_EQ(ZGetTraceMode(), 1); }).join();
    globalTraceMode = Z_TRACE_MODE_PRINT;
    Qel_init();
}

TEST(ThreadState, AttachingAndDetachingAreHarmlessInAnyOrder)
{
    std::latch started(1), detached(1);
    std::jthread survivor([&] {
        ZSetError(Z_ERROR_NO_MEMORY);
        started.count_down();
        detached.wait();
        EXPECT_EQ(ZGetError(), 1303);
        ZInternalDllMain(0, Z_THREAD_DETACH, nullptr);
        EXPECT_EQ(ZGetError(), 0);
    });
    started.wait();

    // More rounds than there are thread keys.
    for (int round = 0; round < 1100; ++round) {
        ASSERT_EQ(ZInternalDllMain(0, 1, nullptr), 1);
        ZInternalDllMain(0, 1, nullptr);
        ZSetTraceMode(Z_TRACE_MODE_SILENT);
        Zendrel::Imavio::Initialize();
        Zendrel::Imavio::Terminate();
        ASSERT_EQ(ZCloseTLS(1), 1);
        ZInternalDllMain(0, 0, nullptr);
        ZSetError(Z_ERROR_INTERNAL);
        ASSERT_EQ(ZGetError(), 32767);
    }
    detached.count_down();

    // A thread that attaches the process may end before it, and never shares its record.
    std::jthread([] {
        Qel_init();
        ZSetError(Z_ERROR_FILE_OPEN);
    }).join();
    Qel_init();
    std::jthread([] {
        Qel_init();
        ZSetError(Z_ERROR_FILE_OPEN);
    }).join();
    EXPECT_EQ(ZGetError(), 0);
}

TEST(ThreadState, TheDestructorLockIsRecursiveAndSafeFromItsFirstUse)
{
    int counter = 0;
    const auto count = [&] {
        Imavio_LockDestructorCriticalSection();
        Imavio_LockDestructorCriticalSection();
        Imavio_UnlockDestructorCriticalSection();
        ++counter;
        Imavio_UnlockDestructorCriticalSection();
    };
    {
        const std::jthread threads[] = {std::jthread(count), std::jthread(count), std::jthread(count)};
    }
    EXPECT_EQ(counter, 3);
}

TEST(Errors, TracesFailuresAsTheModeAllows)
{
    const std::string trace = "Function: Op\nInvalid data type - Check type compatibility\n";
    const struct {
        int mode;
        int code;
        std::string output;
    } cases[] = {{1, 1005, ""},
                 {2, 1005, trace},
                 {4, 1005, ""},
                 {0, 999, ""},
                 {0, -1, "Function: Op\nUnknown error code: -1\n"},
                 {0, 1005, trace}};
    for (const auto& c : cases) {
        ZSetTraceMode(Z_TRACE_MODE(c.mode));
        ZSetError(Z_ERRORS(c.code));
        EXPECT_EQ(TracesOf([&] { EXPECT_EQ(ZTraceError("Op"), c.code); }), c.output);
    }

    const auto fullTrace = [] { ZTraceFullError("a.cpp", 7, "Op"); };
    ZSetTraceMode(Z_TRACE_MODE_PRINT_ON_REQUEST);
    ZETraceTraceMode();
    EXPECT_EQ(TracesOf(fullTrace), "File a.cpp, line 7\nOp\nInvalid data type - Check type compatibility\n");
    EXPECT_EQ(TracesOf(fullTrace), "");
    EXPECT_EQ(ZGetTraceMode(), 2);
}

TEST(Errors, KnowsItsTextsAndKeepsTheOthersApartByThread)
{
    int known = 0;
    for (int code = 0; code < 40000; ++code)
        known += !std::string_view(ZGetErrorText(Z_ERRORS(code))).starts_with("Unknown error code: ");
    EXPECT_EQ(known, 344);
    EXPECT_STREQ(ZGetErrorText(Z_ERRORS(42000)), "Reserved error code");
    EXPECT_STREQ(Zendrel::Imavio::Exception(Z_ERRORS(1105)).What(),
                 "Bad file format - Check file source or contents");

    const char* unknown = ZGetErrorText(Z_ERRORS(50000));
    const unsigned short* wide = ZGetErrorTextUnicode(Z_OK);
    std::jthread([] { ZGetErrorTextUnicode(Z_ERROR_NOT_AVAILABLE); }).join();
    EXPECT_STREQ(unknown, "Unknown error code: -15536");
    EXPECT_EQ(std::string(wide, wide + 8), std::string("Success") + '\0');
}

TEST(Errors, SuccessEndsAt999AndANegativeCodeFails)
{
    for (const auto& [code, success] : {std::pair{0, 1}, {106, 1}, {999, 1}, {1000, 0}, {-1, 0}}) {
        ZSetError(Z_ERRORS(code));
        EXPECT_EQ(ZSuccess(), success) << code;
        EXPECT_EQ(ZFailure(), !success) << code;
    }
    ZOk();
}

TEST(Library, ReportsItsVersionAndCopiesSubRoisFromTheStart)
{
    EXPECT_STREQ(ZGetVersion(), "0.0.0.0");
    EXPECT_STREQ(ZGetVersionUnicode(), L"0.0.0.0");
    EXPECT_EQ(ZGetRecursiveCopyBehavior(), 1);
    Zendrel::Imavio::SetRecursiveCopyBehavior(0);
    EXPECT_EQ(Zendrel::Imavio::GetRecursiveCopyBehavior(), 0);
    ZSetRecursiveCopyBehavior(1);

    // Thread attach and unknown reasons leave the thread's record alone.
    ZSetError(Z_ERROR_NO_MEMORY);
    for (const unsigned long reason : {2ul, 4ul, 99ul})
        EXPECT_EQ(ZInternalDllMain(0, reason, nullptr), 1) << reason;
    EXPECT_EQ(ZGetError(), 1303);
    ZOk();
}

TEST(UtilsVector, GrowsShrinksAndCopiesDeeply)
{
    Zendrel::Imavio::Utils::Vector<std::string> names;
    names.Add(std::string(40, 'a'));
    for (int i = 0; i < 32; ++i)
        names.Add(names[0]); // the last one grows the vector under its own argument
    EXPECT_EQ(names.Capacity(), 64);
    EXPECT_EQ(names[32], std::string(40, 'a'));

    names[0] = "first";
    names.Insert("second", 1);
    names.SetSize(2);
    auto copy = names;
    names.Remove(0);
    EXPECT_THAT(std::vector(copy.begin(), copy.end()), ElementsAre("first", "second"));
    EXPECT_EQ(names[0], "second");
    EXPECT_THAT([&] { names[1]; }, ThrowsCode(1011));
    EXPECT_THAT([&] { names[-1]; }, ThrowsCode(1011));
}

} // namespace
