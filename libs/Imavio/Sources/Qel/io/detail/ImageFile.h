#pragma once

#include "io/FileUtilities.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace Zendrel::Imavio::Files {

/// An open image file, moved through the image stream. Failures throw Imavio::Exception.
class ImageFile {
public:
    /// Takes over `file`; 1102 when it is null.
    explicit ImageFile(std::FILE* file);

    std::FILE* Stream() const { return file_.get(); }

    // Reading fails with 1103.
    void SeekToRead(std::uint32_t position);
    void Read(std::span<std::uint8_t> bytes);
    /// For counts that come from the file: memory is taken only as fast as the bytes arrive.
    std::vector<std::uint8_t> ReadBlock(std::uint32_t position, std::size_t count);

    // Writing fails with 1104.
    void SeekToWrite(std::uint32_t position);
    void Write(std::span<const std::uint8_t> bytes);

    /// Writes what is still buffered and closes; 1106. The destructor closes without reporting.
    void Close();

private:
    std::unique_ptr<char[]> buffer_; // stdio uses it until the file is closed
    ZFileUtilities::FileHandle file_;
};

/// The unsigned number that fills `bytes`, which are at most four.
std::uint32_t DecodeNumber(std::span<const std::uint8_t> bytes, bool littleEndian = true);

// Append a little-endian number.
void Append16(std::vector<std::uint8_t>& bytes, std::uint32_t value);
void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

} // namespace Zendrel::Imavio::Files
