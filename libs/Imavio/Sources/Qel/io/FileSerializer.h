#pragma once

#include "io/Serializer.h"

#include <cstdio>
#include <optional>
#include <vector>

/// What the two file streams share. Without a file, a transfer throws the bare code 1116.
class ZStdioSerializer : public ZOpaqueSerializer {
public:
    long GetCurrentPos() override { return Position(); }
    void _SerializeMemory(void* data, unsigned int size, const char* name) override;
    int IsWriting() const override { return file_ && writing_; }
    int IsReading() const override { return file_ && !writing_; }
    int IsEOS() const override { return !IsWriting() && GetRemainingBytes() == 0; }
    std::uint64_t GetRemainingBytes() const override;
    void PushStreamPos() override;
    void PopAndForgetStreamPos() override;
    void PopAndApplyStreamPos() override;

protected:
    /// Goes on with `file`, which may be null, from where it stands. Answers the file used so far.
    std::FILE* Use(std::FILE* file, bool writing);

private:
    long Position() const { return file_ ? std::ftell(file_) : 0; }
    std::optional<long> MeasureSize();

    std::FILE* file_ = nullptr;
    bool writing_ = false;
    std::optional<long> sizeBytes_; // known for a reader that can seek
    std::vector<long> positions_;
};

/// A named file. Opening throws error 1102, or 1115 for a file that may not be replaced.
class ZFileSerializer : public ZStdioSerializer {
public:
    ~ZFileSerializer() override { ZFileSerializer::Close(); }

    void OpenReader(const std::string& path);
    void OpenReader(const std::wstring& path);
    void OpenWriter(const std::string& path, FileWriterMode mode);
    void OpenWriter(const std::wstring& path, FileWriterMode mode);
    int Close() override;

private:
    void Adopt(std::FILE* file, bool writing);
};

/// A file that the caller opened and will close.
class ZFilePointerSerializer : public ZStdioSerializer {
public:
    ZFilePointerSerializer(std::FILE* file, int writing) { Use(file, writing != 0); }

    int Close() override { return 0; }
    int IsFile() const override { return 1; }
};
