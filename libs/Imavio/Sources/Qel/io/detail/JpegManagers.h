#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// What libjpeg needs around its codec. None of these may move while a codec points to it.
namespace Zendrel::Imavio::Files {

/// Makes a fatal error of the codec print its message and end the running Try, not the process.
class JpegErrors : public jpeg_error_mgr {
public:
    JpegErrors();

    /// Runs calls of the codec; false after a fatal error. That error leaves `calls` by longjmp, so they
    /// must hold no object with a destructor.
    template <typename Calls>
    [[nodiscard]] bool Try(const Calls& calls)
    {
        if (setjmp(exit_) != 0)
            return false;
        calls();
        return true;
    }

private:
    [[noreturn]] static void ErrorExit(j_common_ptr codec);

    std::jmp_buf exit_;
};

constexpr unsigned kJpegBufferBytes = 4096;

/// Feeds a decompressor from the image stream.
class JpegSource : public jpeg_source_mgr {
public:
    explicit JpegSource(std::FILE* file);

private:
    static boolean FillInputBuffer(j_decompress_ptr codec);
    static void SkipInputData(j_decompress_ptr codec, long bytes);

    std::FILE* file_;
    bool atStartOfFile_ = true;
    JOCTET buffer_[kJpegBufferBytes];
};

/// Takes a compressor's output to the image stream.
class JpegDestination : public jpeg_destination_mgr {
public:
    explicit JpegDestination(std::FILE* file);

private:
    static void InitDestination(j_compress_ptr codec);
    static boolean EmptyOutputBuffer(j_compress_ptr codec);
    static void TermDestination(j_compress_ptr codec);
    static void Write(j_compress_ptr codec, unsigned bytes);

    std::FILE* file_;
    JOCTET buffer_[kJpegBufferBytes];
};

} // namespace Zendrel::Imavio::Files
