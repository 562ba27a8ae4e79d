#include "io/VectorTemplate.h"

#include "support/Files.h"
#include "support/imavio/Streams.h"

using namespace Testing;
using testing::ElementsAre;

namespace {

template <class T>
ZVectorTemplate<T> VectorOf(std::initializer_list<T> elements)
{
    ZVectorTemplate<T> vector;
    for (const T& element : elements)
        vector.AddElement(element);
    return vector;
}

template <class T>
std::vector<T> ElementsOf(const ZVectorTemplate<T>& vector)
{
    return {vector.begin(), vector.end()};
}

TEST(VectorTemplate, DoublesItsCapacityAndKeepsWhatItIsToldTo)
{
    ZVectorTemplate<ZBW32> vector = VectorOf<ZBW32>({1, 2, 3, 4});
    vector.AddElementByRef(vector[0]);
    EXPECT_EQ(vector.GetMaxElements(), 8u);
    vector.RemoveElement(1);
    EXPECT_THAT(ElementsOf(vector), ElementsAre(1, 3, 4, 1));

    const ZVectorTemplate<ZBW32> copy(vector);
    EXPECT_FALSE(ZVectorTemplate_IsEqual(copy, vector));
    vector.SetMaxElements(4, 1);
    vector.SetMaxElements(4, 0);
    EXPECT_TRUE(ZVectorTemplate_IsEqual(copy, vector));
    vector.SetMaxElements(5, 0);
    EXPECT_EQ(vector.GetNumElements(), 0u);
}

TEST(VectorTemplate, ABadIndexReadsZeroAndStoresNothing)
{
    ZVectorTemplate<ZBW16> vector(1);
    vector[1] = 7;
    EXPECT_EQ(TakeError(), 1011);
    vector.SetElement(-1, 7);
    EXPECT_EQ(vector.GetElement(-1), 0);
    vector.RemoveElement(1);
    EXPECT_THAT(ElementsOf(vector), ElementsAre(0));
}

TEST(VectorTemplate, SiftsAValueDownAHeap)
{
    ZVectorTemplate<unsigned int> heap = VectorOf({9u, 7u, 8u, 3u});
    heap.Sift(4, [](const unsigned int& a, const unsigned int& b) -> int { return a > b; });
    EXPECT_THAT(ElementsOf(heap), ElementsAre(8, 7, 4, 3));
}

TEST(VectorFile, HoldsAHeaderACountAndTheElements)
{
    const TemporaryDirectory folder;
    const std::string path = folder / "vector";
    const std::string content("\x5A\x01\x01\x5A\x03\0\0\0\x0A\x14\x1E", 11);
    const std::vector<unsigned short> widePath(path.c_str(), path.c_str() + path.size() + 1);
    VectorOf<ZBW8>({10, 20, 30}).Save(widePath.data());
    EXPECT_EQ(ReadFile(path), content);

    ZVectorTemplate<ZBW8> loaded(9);
    loaded.Load(path.c_str());
    EXPECT_THAT(ElementsOf(loaded), ElementsAre(10, 20, 30));
    EXPECT_EQ(loaded.GetMaxElements(), 3u);

    ZVectorTemplate<ZRun> runs = VectorOf<ZRun>({{nullptr, reinterpret_cast<void*>(5), 1, 2}});
    runs.Load(path.c_str());
    EXPECT_EQ(TakeError(), 1105);
    runs.Save(path.c_str());
    EXPECT_EQ(ReadFile(path).size(), 8u + 12);
    ZVectorTemplate<ZRun> runsAgain;
    runsAgain.Load(path.c_str());
    EXPECT_EQ(ElementsOf(runsAgain), ElementsOf(runs));

    WriteFile(path, content.substr(0, 10));
    loaded.Load(path.c_str());
    EXPECT_EQ(TakeError(), 1103);
    loaded.Load("/no/such/file");
    EXPECT_EQ(TakeError(), 1102);
    loaded.Save("/dev/full");
    EXPECT_EQ(TakeError(), 1106);
}

TEST(VectorFile, WithADamagedCountFailsAsShortInsteadOfAskingForTheCount)
{
    // Twenty bytes an element times the largest count would be 80 GiB.
    const TemporaryDirectory folder;
    const std::string path = folder / "vector";
    WriteFile(path,
              std::string("\x5A\x09\x01\x52\xFF\xFF\xFF\xFF", 8) + std::string(2 * sizeof(ZPeak), '\x01'));

    ZVectorTemplate<ZPeak> loaded;
    loaded.Load(path.c_str());
    EXPECT_EQ(TakeError(), 1103);
    EXPECT_EQ(loaded.GetNumElements(), 2u);
}

} // namespace
