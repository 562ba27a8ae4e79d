#include "io/FileSerializer.h"

#include "core/Exception.h"
#include "io/FileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

using Zendrel::Imavio::Exception;

void ZStdioSerializer::_SerializeMemory(void* data, unsigned int size, const char* /*name*/)
{
    if (!file_)
        throw Z_ERROR_SERIALIZER_NOT_OPEN;
    if (size == 0)
        return;
    if (writing_ && std::fwrite(data, 1, size, file_) != size)
        throw Exception(Z_ERROR_FILE_WRITE);
    if (!writing_ && std::fread(data, 1, size, file_) != size)
        throw Exception(Z_ERROR_FILE_READ);
}

std::uint64_t ZStdioSerializer::GetRemainingBytes() const
{
    if (!IsReading())
        return 0;
    return sizeBytes_ ? std::max(*sizeBytes_ - Position(), 0L) : std::numeric_limits<std::uint64_t>::max();
}

void ZStdioSerializer::PushStreamPos()
{
    if (file_)
        positions_.push_back(Position());
}

void ZStdioSerializer::PopAndForgetStreamPos()
{
    if (!positions_.empty())
        positions_.pop_back();
}

void ZStdioSerializer::PopAndApplyStreamPos()
{
    if (positions_.empty())
        return;
    const long position = positions_.back();
    positions_.pop_back();
    if (std::fseek(file_, position, SEEK_SET) != 0)
        throw Exception(Z_ERROR_FILE_ACCESS);
}

std::FILE* ZStdioSerializer::Use(std::FILE* file, bool writing)
{
    std::FILE* previous = std::exchange(file_, file);
    writing_ = writing;
    positions_.clear();
    sizeBytes_ = IsReading() ? MeasureSize() : std::nullopt;
    return previous;
}

std::optional<long> ZStdioSerializer::MeasureSize()
{
    const long start = Position();
    if (start < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return std::nullopt;
    const long size = Position();
    std::fseek(file_, start, SEEK_SET);
    return size;
}

void ZFileSerializer::OpenReader(const std::string& path)
{
    Close();
    Adopt(std::fopen(path.c_str(), "rb"), false);
}

void ZFileSerializer::OpenReader(const std::wstring& path)
{
    OpenReader(ZFileUtilities::ToMultibyte(path.c_str()));
}

void ZFileSerializer::OpenWriter(const std::string& path, FileWriterMode mode)
{
    if (mode != FileWriterMode_Create) {
        Close();
        Adopt(std::fopen(path.c_str(), mode == FileWriterMode_Append ? "ab" : "wb"), true);
        return;
    }
    // A refusal leaves the present file open.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file && errno == EEXIST)
        throw Exception(Z_ERROR_FILE_EXISTS);
    Close();
    Adopt(file, true);
}

void ZFileSerializer::OpenWriter(const std::wstring& path, FileWriterMode mode)
{
    OpenWriter(ZFileUtilities::ToMultibyte(path.c_str()), mode);
}

int ZFileSerializer::Close()
{
    std::FILE* file = Use(nullptr, false);
    return file ? std::fclose(file) : 0;
}

void ZFileSerializer::Adopt(std::FILE* file, bool writing)
{
    if (!file)
        throw Exception(Z_ERROR_FILE_OPEN);
    Use(file, writing);
}
