#pragma once

#include "Imavio.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Testing {

/// An image of any type that has files, filled with a pattern that is smooth enough for JPEG and has runs
/// for PackBits, together with a ROI that starts inside a byte.
struct FileSubject {
    explicit FileSubject(Z_PIXEL_TYPE type, int width = 29, int height = 17);

    std::unique_ptr<ZROIBase> image;
    std::unique_ptr<ZROIBase> roi;
};

/// The samples as netpbm orders them. Bilevel pixels are 0 or 255 and colour components have 8 bits.
std::vector<long> SamplesOf(const ZGenericROI& image);
/// The largest difference between two lists of samples; huge when their lengths differ.
long Distance(const std::vector<long>& first, const std::vector<long>& second);

/// Works in a folder of its own, with traces off.
class ImageFileTest : public testing::Test {
protected:
    ImageFileTest() { ZSetTraceMode(Z_TRACE_MODE_SILENT); }

    std::string Path(const std::string& name) const { return folder_ / name; }
    /// Runs a shell command in the folder, expects it to succeed and answers its output.
    std::string Shell(const std::string& command) const;
    /// The samples of the picture that `command` writes in a netpbm format.
    std::vector<long> Decode(const std::string& command) const;

    Z_ERRORS Save(const ZROIBase& image, const std::string& name, int type = IMAGE_FILE_BY_EXTENSION) const;
    /// Loads into a fresh image of the given type and answers the error code.
    Z_ERRORS LoadAs(Z_PIXEL_TYPE type, const std::string& name);

    std::unique_ptr<ZROIBase> loaded_;
    int loadedType_ = -1;

private:
    TemporaryDirectory folder_;
};

/// The little-endian number at `offset`.
std::uint32_t NumberAt(const std::string& bytes, std::size_t offset, std::size_t size = 4);
void SetNumberAt(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size = 4);
/// Where the entry of `tag` starts in a little-endian TIFF file.
std::size_t TiffEntry(const std::string& bytes, unsigned tag);

} // namespace Testing
