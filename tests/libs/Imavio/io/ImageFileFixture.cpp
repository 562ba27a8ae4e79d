#include "ImageFileFixture.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace Testing {
namespace {

template <class T>
void Create(FileSubject& subject, int width, int height)
{
    auto image = std::make_unique<ZImage<T>>(width, height);
    auto roi = std::make_unique<ZROI<T>>();
    roi->Attach(image.get());
    if (width > 10 && height > 6)
        roi->SetPlacement(3, 2, width - 10, height - 6);
    subject.image = std::move(image);
    subject.roi = std::move(roi);
}

void Fill(ZGenericROI& image)
{
    const int pixelBytes = image.GetColPitch();
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* row = static_cast<std::uint8_t*>(image.GetGenericImagePtr(0, y));
        std::memset(row, 0, image.GetRowPitch());
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (pixelBytes == 0 && (x * x + 3 * y) % 5 < 2)
                row[x / 8] |= 0x80 >> x % 8;
            for (int byte = 0; byte < pixelBytes; ++byte)
                row[x * pixelBytes + byte] = 3 * std::max(x, 8) + 5 * y + 40 * byte;
        }
    }
}

std::vector<long> SamplesAt(const ZGenericROI& image, int x, int y)
{
    const auto* bytes = static_cast<const std::uint8_t*>(image.GetGenericImagePtr(x, y));
    long value = 0;
    std::memcpy(&value, bytes, image.GetColPitch());
    switch (image.GetType()) {
    case Z_PIXEL_TYPE_BW1: return {(*bytes & 0x80 >> image.GetBitIndex(x, y)) != 0 ? 255 : 0};
    case Z_PIXEL_TYPE_C15: return {(value >> 10 & 31) << 3, (value >> 5 & 31) << 3, (value & 31) << 3};
    case Z_PIXEL_TYPE_C16: return {(value >> 11) << 3, (value >> 5 & 63) << 2, (value & 31) << 3};
    case Z_PIXEL_TYPE_C24:
    case Z_PIXEL_TYPE_C24A: return {bytes[2], bytes[1], bytes[0]};
    default: return {value};
    }
}

} // namespace

FileSubject::FileSubject(Z_PIXEL_TYPE type, int width, int height)
{
    switch (type) {
    case Z_PIXEL_TYPE_BW1: Create<ZBW1>(*this, width, height); break;
    case Z_PIXEL_TYPE_BW8: Create<ZBW8>(*this, width, height); break;
    case Z_PIXEL_TYPE_BW16: Create<ZBW16>(*this, width, height); break;
    case Z_PIXEL_TYPE_BW32: Create<ZBW32>(*this, width, height); break;
    case Z_PIXEL_TYPE_C15: Create<ZC15>(*this, width, height); break;
    case Z_PIXEL_TYPE_C16: Create<ZC16>(*this, width, height); break;
    case Z_PIXEL_TYPE_C24: Create<ZC24>(*this, width, height); break;
    case Z_PIXEL_TYPE_C24A: Create<ZC24A>(*this, width, height); break;
    default: Create<ZFLOAT32>(*this, width, height); break;
    }
    Fill(*image);
}

std::vector<long> SamplesOf(const ZGenericROI& image)
{
    std::vector<long> samples;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            std::ranges::copy(SamplesAt(image, x, y), std::back_inserter(samples));
    }
    return samples;
}

long Distance(const std::vector<long>& first, const std::vector<long>& second)
{
    long distance = first.size() == second.size() ? 0 : LONG_MAX;
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        distance = std::max(distance, std::abs(first[i] - second[i]));
    return distance;
}

std::string ImageFileTest::Shell(const std::string& command) const
{
    const ProgramResult result =
        RunProgram({"bash", "-o", "pipefail", "-c", "cd \"$0\" && " + command, folder_.Path()});
    EXPECT_EQ(result.status, 0) << command << '\n' << result.errors;
    return result.output;
}

std::vector<long> ImageFileTest::Decode(const std::string& command) const
{
    std::istringstream text(Shell(command + " | pamtopnm -plain"));
    std::string format;
    long width = 0, height = 0, largest = 0;
    text >> format >> width >> height;
    std::vector<long> samples;
    if (format == "P1") {
        for (char isBlack; text >> isBlack;)
            samples.push_back(isBlack == '1' ? 0 : 255);
    } else {
        text >> largest;
        samples.assign(std::istream_iterator<long>(text), {});
    }
    return samples;
}

Z_ERRORS ImageFileTest::Save(const ZROIBase& image, const std::string& name, int type) const
{
    const int result = image.Save(Path(name).c_str(), static_cast<IMAGE_FILE_TYPES>(type));
    EXPECT_EQ(result, ZGetError());
    return ZGetError();
}

Z_ERRORS ImageFileTest::LoadAs(Z_PIXEL_TYPE type, const std::string& name)
{
    loaded_ = std::move(FileSubject(type, 0, 0).image);
    loadedType_ = loaded_->Load(Path(name).c_str());
    return ZGetError();
}

std::uint32_t NumberAt(const std::string& bytes, std::size_t offset, std::size_t size)
{
    std::uint32_t value = 0;
    bytes.copy(reinterpret_cast<char*>(&value), size, offset);
    return value;
}

void SetNumberAt(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size)
{
    bytes.replace(offset, size, reinterpret_cast<const char*>(&value), size);
}

std::size_t TiffEntry(const std::string& bytes, unsigned tag)
{
    const std::size_t directory = NumberAt(bytes, 4);
    for (std::size_t index = 0; index < NumberAt(bytes, directory, 2); ++index) {
        if (NumberAt(bytes, directory + 2 + 12 * index, 2) == tag)
            return directory + 2 + 12 * index;
    }
    throw std::runtime_error("no tag " + std::to_string(tag));
}

} // namespace Testing
