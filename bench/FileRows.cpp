#include "FileRows.h"

#include "Images.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bench {

namespace {

// Our default, and OpenCV's setting for it.
constexpr int kJpegQuality = 50;

/// The folder of the files, removed with them when the program ends, also by exit(), as Google
/// Benchmark's --help and a bad flag end it.
struct OwnedFolder {
    ~OwnedFolder() { Remove(); }
    void Remove()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
        path.clear();
    }
    std::filesystem::path path;
};

OwnedFolder& TheFolder()
{
    static OwnedFolder folder;
    return folder;
}

std::filesystem::path& Folder()
{
    return TheFolder().path;
}

std::filesystem::path MakeFolder()
{
    if (Folder().empty()) {
        std::string name = (std::filesystem::temp_directory_path() / "tessacq-bench-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::filesystem::filesystem_error("cannot make a folder", name,
                                                    std::make_error_code(std::errc(errno)));
        Folder() = name;
    }
    return Folder();
}

struct Format {
    const char* name;
    const char* extension;
    std::vector<int> settings; ///< OpenCV's, to match ours.
    int tolerance;             ///< Between the pictures that the two files hold.
};

const Format kFormats[] = {
    {"bmp", ".bmp", {}, 0},
    // Ours writes uncompressed strips.
    {"tiff", ".tif", {cv::IMWRITE_TIFF_COMPRESSION, 1}, 0},
    // Two encoders of one library at one quality; the files may still differ in their rounding.
    {"jpeg", ".jpg", {cv::IMWRITE_JPEG_QUALITY, kJpegQuality}, 2},
};

/// One picture, the files that each side writes of it, and what each side reads back.
struct FileFixture {
    FileFixture(int width, int height, const Format& format)
        : format(format), picture(width, height, 3), loaded(width, height, 3)
    {
        picture.FillSmooth(width);
        pictureImage = picture.Image<ZC24>();
        pictureMat = picture.Mat(CV_8UC3);
        loadedImage = loaded.Image<ZC24>();
        loadedMat = loaded.Mat(CV_8UC3);
        const std::filesystem::path folder = MakeFolder();
        oursPath = (folder / (std::string("ours") + format.extension)).string();
        theirsPath = (folder / (std::string("theirs") + format.extension)).string();
        ZSetJpegQuality(kJpegQuality);
    }

    void SaveOurs() { ZSaveImage(pictureImage.get(), oursPath.c_str(), 12); }
    void SaveTheirs() { cv::imwrite(theirsPath, pictureMat, format.settings); }
    void LoadOurs()
    {
        short type = 0;
        ZLoadImage(loadedImage.get(), theirsPath.c_str(), type);
    }
    void LoadTheirs() { theirLoad = cv::imread(theirsPath, cv::IMREAD_COLOR); }

    /// What OpenCV reads of each file.
    std::string CompareFiles()
    {
        const cv::Mat ours = cv::imread(oursPath, cv::IMREAD_COLOR);
        const cv::Mat theirs = cv::imread(theirsPath, cv::IMREAD_COLOR);
        if (ours.empty() || theirs.empty() || ours.size() != theirs.size())
            return "a file cannot be read back";
        const double difference = MaxDifference(ours, theirs, 0);
        return difference <= format.tolerance ? std::string() : "the files hold other pictures";
    }

    const Format& format;
    Plane picture;
    Plane loaded;
    std::unique_ptr<ZImage<ZC24>> pictureImage;
    std::unique_ptr<ZImage<ZC24>> loadedImage;
    cv::Mat pictureMat;
    cv::Mat loadedMat;
    cv::Mat theirLoad;
    std::string oursPath;
    std::string theirsPath;
};

std::string OurFailure()
{
    return ZFailure() ? std::string("ours failed: ") + ZGetErrorText() : std::string();
}

} // namespace

void AddFileRows(int width, int height, std::vector<Row>& rows)
{
    for (const Format& format : kFormats) {
        const auto fixture = std::make_shared<FileFixture>(width, height, format);
        const std::string prefix = std::string("file/") + format.name;
        rows.push_back(Row{
            prefix + "/save",
            [fixture] { fixture->SaveOurs(); },
            [fixture] { fixture->SaveTheirs(); },
            [fixture] {
                fixture->SaveOurs();
                if (std::string failure = OurFailure(); !failure.empty())
                    return failure;
                fixture->SaveTheirs();
                return fixture->CompareFiles();
            },
        });
        // Both read the file that OpenCV wrote, into a picture of the right size.
        rows.push_back(Row{
            prefix + "/load",
            [fixture] { fixture->LoadOurs(); },
            [fixture] { fixture->LoadTheirs(); },
            [fixture] {
                fixture->SaveTheirs();
                fixture->LoadOurs();
                if (std::string failure = OurFailure(); !failure.empty())
                    return failure;
                fixture->LoadTheirs();
                if (fixture->theirLoad.size() != fixture->loadedMat.size())
                    return std::string("OpenCV read another size");
                const double difference = MaxDifference(fixture->loadedMat, fixture->theirLoad, 0);
                return difference <= fixture->format.tolerance ? std::string()
                                                               : std::string("the pictures differ");
            },
        });
    }
}

void RemoveFileRowFolder()
{
    TheFolder().Remove();
}

} // namespace bench
