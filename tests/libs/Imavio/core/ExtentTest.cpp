#include "core/RoiExtentVector.h"
#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using namespace Zendrel;
using Imavio::GenericRoiExtent;
using Imavio::GenericRoiExtentWithBroadcast;

namespace {

struct Counter : IListener {
    void Listen(IBroadcaster* source) override
    {
        ++calls;
        if (reaction)
            reaction(source);
    }
    int Take() { return std::exchange(calls, 0); }

    int calls = 0;
    std::function<void(IBroadcaster*)> reaction;
};

constexpr GenericRoiExtent kA{1, 2, 3, 4};
constexpr GenericRoiExtent kB{5, 6, 7, 8};

TEST(ExtentList, NotifiesOfItsOwnChanges)
{
    Counter counter;
    {
        GenericRoiExtentBroadcastingVector list(0);
        list.AddListener(&counter);
        list.AddOnce(kA);
        EXPECT_EQ(counter.Take(), 2);

        list.AddOnce(kA);
        list.Remove(kB);
        list.SetSize(10);
        list[0].SetWidth(3);
        EXPECT_THAT([&] { list.InsertItem(kB, 2); }, ThrowsCode(1011));
        EXPECT_THAT([&] { list.SetSize(-1); }, ThrowsCode(1011));
        EXPECT_EQ(counter.Take(), 0);

        list.InsertItem(kB, 0);
        list += ZROI<ZBW8>(nullptr, 9, 9, 2, 2);
        EXPECT_EQ(list.Find({9, 9, 2, 2}), 2);
        list.SetSize(1);
        EXPECT_EQ(counter.Take(), 3);

        list[0].AddListener(&list);
        list[0].Height.setter(list[0].Height.owner, 80);
        EXPECT_EQ(list[0], (GenericRoiExtent{5, 6, 7, 80}));
        EXPECT_EQ(counter.Take(), 1);
    }
    EXPECT_EQ(counter.Take(), 1);
}

TEST(ExtentList, CopiesItemsButNoListeners)
{
    Counter counter;
    GenericRoiExtentBroadcastingVector list(0);
    list.Add(kA);
    list.AddListener(&counter);
    GenericRoiExtentBroadcastingVector copy(list);
    EXPECT_TRUE(copy == list);
    copy[0] = kB;
    copy.Add(kA);
    EXPECT_TRUE(copy != list);
    EXPECT_EQ(counter.Take(), 0);

    list = std::as_const(list);
    EXPECT_EQ(list.NbItems(), 1);
}

TEST(Broadcast, ReachesEveryListenerThatIsStillRegistered)
{
    GenericRoiExtentWithBroadcast extent;
    Counter leaver, next, removed, added;
    leaver.reaction = [&](IBroadcaster* source) { source->RemoveListener(&leaver); };
    next.reaction = [&](IBroadcaster* source) {
        source->RemoveListener(&removed);
        source->AddListener(&added);
    };
    for (Counter* listener : {&leaver, &next, &removed})
        extent.AddListener(listener);
    extent = kA;
    EXPECT_THAT((std::array{leaver.calls, next.calls, removed.calls, added.calls}),
                testing::ElementsAre(1, 1, 0, 1));
}

TEST(ExtentEntryPoints, AnswerTheErrorCodeAndSwallowExceptions)
{
    GenericRoiExtentWithBroadcast target, source(kA);
    ZSetError(Z_ERROR_INVALID_MODE);
    source.OrgY.getter = nullptr;
    EXPECT_EQ(GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtentWithBroadcast(&target, &source),
              32767);
    EXPECT_EQ(GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtent(&target, &kB), 1009);
    EXPECT_EQ(ZGetError(), 0);
    EXPECT_EQ(target, kB);

    GenericRoiExtentBroadcastingVector a(0), b(4);
    Counter listener;
    a.Add(kA);
    b.Add(kA);
    b.AddListener(&listener);
    bool equal = false, differ = true;
    EXPECT_EQ(
        GenericRoiExtentWithBroadcast_operatorEquality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
            &a, &b, &equal),
        0);
    EXPECT_EQ(
        GenericRoiExtentWithBroadcast_operatorInequality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
            &a, &b, &differ),
        0);
    EXPECT_TRUE(equal);
    EXPECT_FALSE(differ);
    b[0].SetWidth(9);
    GenericRoiExtentWithBroadcast_operatorEquality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
        &a, &b, &equal);
    EXPECT_FALSE(equal);
    b.RemoveListener(&listener);
}

} // namespace
