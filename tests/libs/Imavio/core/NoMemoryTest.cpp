#include "support/imavio/ImageFixture.h"
#include "support/imavio/Streams.h"

#include <new>

using namespace Testing;

namespace {

std::size_t largestArrayBytes = SIZE_MAX;

/// Makes the library's larger allocations fail while it lives.
struct ScarceMemory {
    ScarceMemory() { largestArrayBytes = 100; }
    ~ScarceMemory() { largestArrayBytes = SIZE_MAX; }
};

TEST(NoMemory, LeavesAnEmptyImageAndNoMaskIntoTheSource)
{
    ZImage<ZBW8> source(20, 20), resized(2, 2), copy(2, 2), loaded;
    ZROI<ZBW8> roi(&source, 1, 1, 2, 2);
    source.SetRectangleMask(0, 0, 1, 1);
    roi.SetRectangleMask(0, 0, 1, 1);
    MemoryWriter writer;
    source.Save(&writer);
    MemoryReader reader(writer.Written());

    const ScarceMemory scarce;
    resized.SetSize(20, 20);
    EXPECT_EQ(TakeError(), 1303);
    copy = source;
    EXPECT_EQ(TakeError(), 1303);
    loaded.Load(&reader);
    EXPECT_EQ(TakeError(), 1303);
    EXPECT_EQ(reader.GetCurrentPos(), 0);

    for (const ZImage<ZBW8>* image : {&resized, &copy, &loaded}) {
        EXPECT_TRUE(image->Void());
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetMaskRuns().GetNumElements(), 0u);
    }
    EXPECT_EQ(static_cast<ZROI<ZBW8>*>(copy.GetFirstSubROI())->GetMaskRuns().GetNumElements(), 0u);
}

TEST(NoMemory, KeepsAMaskAndUnsetsAText)
{
    ZImage<ZBW8> image(20, 20);
    image.SetRectangleMask(0, 0, 1, 2);
    image.SetTitle("short");

    const ScarceMemory scarce;
    image.SetEllipseMask(0, 0, 0, 0);
    EXPECT_EQ(TakeError(), 1303);
    EXPECT_EQ(image.GetMaskRuns().GetNumElements(), 2u);
    image.SetTitle(std::string(200, 'x').c_str());
    EXPECT_EQ(TakeError(), 1303);
    EXPECT_EQ(image.GetTitle(), nullptr);
}

} // namespace

// Pixels, texts and vectors all come from this form of new.
void* operator new[](std::size_t sizeBytes, const std::nothrow_t&) noexcept
{
    return sizeBytes <= largestArrayBytes ? operator new[](sizeBytes) : nullptr;
}
