#include "Acquisition/CameraFactory.h"
#include "Acquisition/SystemConfig.h"
#include "Tools/Text.h"
#include "support/studio/StudioTest.h"

#include <gmock/gmock.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CameraCatalogueTest : public Testing::StudioTest {
protected:
    void Add(const std::string& path, const std::string& manufacturer, const std::string& model,
             const std::string& boardLine = "; Board: any\n")
    {
        Testing::WriteFile(folder_ / path, "; A camera file\n; Camera Manufacturer:" + manufacturer +
                                               "\n; Camera Model: " + model + "\n; Configuration: " + path +
                                               "\n" + boardLine);
    }

    /// Each camera as "manufacturer/model", followed by its configurations.
    std::vector<std::string> List(int family = BoardFamily::Pellian)
    {
        std::vector<std::string> lines;
        for (const Camera& camera : CameraFactory::FindAllCameras(folder_.Path().string(), family)) {
            wxString line = camera.GetManufacturer() + "/" + camera.GetModel();
            for (unsigned n = 0; const CameraConfig* config = camera.GetCameraConfig(n); ++n) {
                EXPECT_TRUE(config->camFilePath_.EndsWith(config->configName_));
                line += " " + config->configName_;
            }
            lines.push_back(Tools::FromWx(line));
        }
        return lines;
    }

    Testing::TemporaryDirectory folder_;
};

TEST_F(CameraCatalogueTest, SortsAndMergesInAnyCase)
{
    Add("1.cam", "Pine", "B2");
    Add("2.cam", "   ash  \r", "M1");
    Add("3.cam", "Oak", "Ch\xEAne");
    Add("4.cam", "Pine", "b1");
    Add("Z.cam", "ASH", "m1");
    Add("a/b/c/y.cam", "Ash", "M1");
    EXPECT_THAT(List(), ElementsAre("ash/M1 2.cam a/b/c/y.cam Z.cam", "Oak/Chêne 3.cam", "Pine/b1 4.cam",
                                    "Pine/B2 1.cam"));
}

TEST_F(CameraCatalogueTest, LeavesOutWhatIsHiddenOrIncomplete)
{
    Add(".hidden/1.cam", "A", "1");
    Add(".2.cam", "A", "2");
    Add("3.txt", "A", "3");
    Add("4.cam", "A", "4", "");
    Testing::WriteFile(folder_ / "5.cam", "Standard = PAL\n");
    Add("6.cam", "A", "6");
    EXPECT_THAT(List(), ElementsAre("A/6 6.cam"));
    EXPECT_THAT(CameraFactory::FindAllCameras("", 1), IsEmpty());
    EXPECT_THAT(CameraFactory::FindAllCameras((folder_ / "none").string(), 1), IsEmpty());
}

TEST_F(CameraCatalogueTest, RejectsOnlyFilesOfTheOtherFamily)
{
    Add("b.cam", "A", "1", "; Boards: Corvex, Vantor\n");
    Add("c.cam", "A", "1", "; Vantor: Corvex\n");
    Add("n.cam", "A", "1", "; Corvex\n");
    Add("v.cam", "A", "1", "; Boards: Vantor, corvex\n");
    EXPECT_THAT(List(BoardFamily::Vantor), ElementsAre("A/1 b.cam n.cam v.cam"));
    EXPECT_THAT(List(BoardFamily::Corvex), ElementsAre("A/1 b.cam c.cam n.cam"));
    EXPECT_THAT(List(BoardFamily::Pellian), ElementsAre("A/1 b.cam c.cam n.cam v.cam"));
    EXPECT_THAT(ParseCamFileTag("  ; Board Family :  A: B \r"), testing::Pair("board family", "A: B"));
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
