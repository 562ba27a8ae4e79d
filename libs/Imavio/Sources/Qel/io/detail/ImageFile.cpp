#include "io/detail/ImageFile.h"

#include "core/Exception.h"
#include "io/ImageStream.h"

#include <algorithm>

namespace Zendrel::Imavio::Files {
namespace {

// With stdio's own 4 KiB, every row of a camera image would cost two system calls.
constexpr std::size_t kBufferBytes = 96 * 1024;

} // namespace

ImageFile::ImageFile(std::FILE* file) : file_(file)
{
    if (!file)
        throw Exception(Z_ERROR_FILE_OPEN);
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    std::setvbuf(file, buffer_.get(), _IOFBF, kBufferBytes);
}

void ImageFile::SeekToRead(std::uint32_t position)
{
    // Strips mostly follow each other, and even a seek to the same place is a system call.
    if (zftell(Stream()) != position && zfseek(Stream(), position, SEEK_SET) != 0)
        throw Exception(Z_ERROR_FILE_READ);
}

void ImageFile::Read(std::span<std::uint8_t> bytes)
{
    if (zfread(bytes.data(), 1, bytes.size(), Stream()) != bytes.size())
        throw Exception(Z_ERROR_FILE_READ);
}

std::vector<std::uint8_t> ImageFile::ReadBlock(std::uint32_t position, std::size_t count)
{
    SeekToRead(position);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::size_t done = bytes.size();
        bytes.resize(std::min(count, done + kBufferBytes));
        Read(std::span(bytes).subspan(done));
    }
    return bytes;
}

void ImageFile::SeekToWrite(std::uint32_t position)
{
    if (zfseek(Stream(), position, SEEK_SET) != 0)
        throw Exception(Z_ERROR_FILE_WRITE);
}

void ImageFile::Write(std::span<const std::uint8_t> bytes)
{
    if (!bytes.empty() && zfwrite(bytes.data(), 1, bytes.size(), Stream()) != bytes.size())
        throw Exception(Z_ERROR_FILE_WRITE);
}

void ImageFile::Close()
{
    if (std::fclose(file_.release()) != 0)
        throw Exception(Z_ERROR_FILE_CLOSE);
}

std::uint32_t DecodeNumber(std::span<const std::uint8_t> bytes, bool littleEndian)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes[littleEndian ? bytes.size() - 1 - i : i];
    return value;
}

void Append16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    Append16(bytes, value);
    Append16(bytes, value >> 16);
}

} // namespace Zendrel::Imavio::Files
