#include "Bench.h"

#include "Acquisition/FileSetSource.h"
#include "Acquisition/SourceFactory.h"
#include "core/Image.h"
#include "support/studio/GuiTest.h"

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;

template <typename T>
Imavio::Utils::Vector<T> VectorOf(std::initializer_list<T> elements)
{
    Imavio::Utils::Vector<T> vector;
    for (const T& element : elements)
        vector.Add(element);
    return vector;
}

class FileSetSourceTest : public Testing::GuiTest {
protected:
    /// The pictures are told apart by their widths.
    std::string Picture(int width)
    {
        std::vector<std::uint8_t> pixels(width);
        ZImage<ZBW8> image;
        image.SetImagePtr(width, 1, pixels.data(), width * 8);
        const std::string path = root_.Path() / (std::to_string(width) + ".bmp");
        image.Save(path.c_str());
        return path;
    }

    /// The widths that so many activations show.
    std::vector<int> Play(int stepCount)
    {
        std::vector<int> widths;
        while (std::ssize(widths) < stepCount) {
            EXPECT_TRUE(source_.SetActive());
            EXPECT_EQ(source_.status_, SourceStatus::Waiting);
            EXPECT_TRUE(PumpUntil([this] { return source_.status_ != SourceStatus::Waiting; }));
            EXPECT_FALSE(source_.IsActive());
            widths.push_back(source_.GetWidth());
        }
        return widths;
    }

    std::vector<std::string> Files() const { return {source_.GetFiles().begin(), source_.GetFiles().end()}; }

    FileSetSource source_{SourceType::Disk | SourceType::FileSet};
};

TEST_F(FileSetSourceTest, FactoryLoadsTheFirstFile)
{
    SourceCreationInfo info;
    info.type_ = SourceType::FileSet;
    info.fileNames_ = VectorOf({Picture(4), Picture(8)});
    const auto source = SourceFactory::Create(info);
    EXPECT_EQ(source->type_, 96);
    EXPECT_EQ(source->status_, SourceStatus::OK);
    EXPECT_EQ(source->GetWidth(), 4);

    const std::string file = root_.Path() / "set.xml";
    Testing::WriteFile(file, "<source type='fileset'><files><file>" + Picture(6) +
                                 "</file><file>missing.bmp</file></files></source>");
    const auto fromFile = SourceFactory::Create(file);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->type_, 96);
    EXPECT_EQ(fromFile->GetWidth(), 6);
}

TEST_F(FileSetSourceTest, StepsOnceForEachActivation)
{
    EXPECT_THAT(Play(1), ElementsAre(0));
    EXPECT_EQ(source_.status_, SourceStatus::AcquisitionFailure);

    source_.Add(VectorOf<std::string>({Picture(4), "missing.bmp", Picture(12)}));
    EXPECT_THAT(Play(3), ElementsAre(0, 12, 4));
    source_.forward_ = false;
    EXPECT_THAT(Play(1), ElementsAre(12));
    source_.loop_ = false;
    EXPECT_THAT(Play(3), ElementsAre(0, 4, 4));
}

TEST_F(FileSetSourceTest, ContinuousPlayStopsAtAFileItCannotRead)
{
    source_.Add(VectorOf<std::string>({Picture(4), Picture(8), "missing.bmp"}));
    source_.continuous_ = true;
    source_.SetActive();
    EXPECT_TRUE(PumpUntil([this] { return source_.status_ == SourceStatus::AcquisitionFailure; }));
    EXPECT_FALSE(source_.IsActive());
}

TEST_F(FileSetSourceTest, PlaysUntilSetIdle)
{
    source_.Add(Picture(4));
    EXPECT_EQ(std::pair(source_.GetWidth(), source_.GetHeight()), std::pair(4, 1));
    EXPECT_EQ(source_.status_, SourceStatus::OK);
    source_.Add(Picture(8));
    EXPECT_EQ(source_.GetWidth(), 4) << "only the first file becomes the image";

    source_.continuous_ = true;
    ASSERT_TRUE(source_.SetActive());
    EXPECT_TRUE(source_.SetActive());
    EXPECT_TRUE(PumpUntil([this] { return source_.status_ == SourceStatus::OK; }));
    EXPECT_TRUE(source_.IsActive()) << "the period follows the first step";
    EXPECT_TRUE(source_.SetIdle());
    EXPECT_FALSE(source_.IsActive());

    source_.RemoveAll();
    EXPECT_THAT(Files(), testing::IsEmpty());
    EXPECT_EQ(source_.GetWidth(), 8) << "the image stays";
}

TEST_F(FileSetSourceTest, RemovesExactlyWhatIsNamed)
{
    source_.Add(VectorOf<std::string>({"a", "b", "a", "c", "b", "d"}));
    EXPECT_THROW(source_.Remove(VectorOf({0, 6})), Imavio::Exception);
    EXPECT_THROW(source_.Remove(6), Imavio::Exception);
    source_.Remove(VectorOf({2, 5, 2}));
    EXPECT_THAT(Files(), ElementsAre("a", "b", "c", "b"));
    source_.Remove(VectorOf<std::string>({"A", "b"}));
    EXPECT_THAT(Files(), ElementsAre("a", "c", "b"));
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
