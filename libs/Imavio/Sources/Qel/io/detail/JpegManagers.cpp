#include "io/detail/JpegManagers.h"

#include "io/ImageStream.h"

#include <jerror.h>

namespace Zendrel::Imavio::Files {

JpegErrors::JpegErrors()
{
    jpeg_std_error(this);
    error_exit = ErrorExit;
}

void JpegErrors::ErrorExit(j_common_ptr codec)
{
    auto& errors = *static_cast<JpegErrors*>(codec->err);
    errors.output_message(codec);
    std::longjmp(errors.exit_, 1);
}

JpegSource::JpegSource(std::FILE* file) : jpeg_source_mgr{}, file_(file)
{
    init_source = term_source = [](j_decompress_ptr) {};
    fill_input_buffer = FillInputBuffer;
    skip_input_data = SkipInputData;
    resync_to_restart = jpeg_resync_to_restart;
}

boolean JpegSource::FillInputBuffer(j_decompress_ptr codec)
{
    auto& source = *static_cast<JpegSource*>(codec->src);
    source.next_input_byte = source.buffer_;
    source.bytes_in_buffer = zfread(source.buffer_, 1, kJpegBufferBytes, source.file_);
    if (source.bytes_in_buffer == 0) {
        if (source.atStartOfFile_)
            ERREXIT(codec, JERR_INPUT_EMPTY);
        // An end marker lets the codec finish with the rows that it has.
        static constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
        WARNMS(codec, JWRN_JPEG_EOF);
        source.next_input_byte = kEndOfImage;
        source.bytes_in_buffer = sizeof kEndOfImage;
    }
    source.atStartOfFile_ = false;
    return TRUE;
}

void JpegSource::SkipInputData(j_decompress_ptr codec, long bytes)
{
    if (bytes <= 0)
        return;
    jpeg_source_mgr& source = *codec->src;
    std::size_t remaining = bytes;
    while (remaining > source.bytes_in_buffer) {
        remaining -= source.bytes_in_buffer;
        FillInputBuffer(codec);
    }
    source.next_input_byte += remaining;
    source.bytes_in_buffer -= remaining;
}

JpegDestination::JpegDestination(std::FILE* file) : jpeg_destination_mgr{}, file_(file)
{
    init_destination = InitDestination;
    empty_output_buffer = EmptyOutputBuffer;
    term_destination = TermDestination;
}

void JpegDestination::InitDestination(j_compress_ptr codec)
{
    auto& destination = *static_cast<JpegDestination*>(codec->dest);
    destination.next_output_byte = destination.buffer_;
    destination.free_in_buffer = kJpegBufferBytes;
}

boolean JpegDestination::EmptyOutputBuffer(j_compress_ptr codec)
{
    Write(codec, kJpegBufferBytes);
    InitDestination(codec);
    return TRUE;
}

void JpegDestination::TermDestination(j_compress_ptr codec)
{
    auto& destination = *static_cast<JpegDestination*>(codec->dest);
    Write(codec, kJpegBufferBytes - destination.free_in_buffer);
    zfflush(destination.file_);
    if (zferror(destination.file_) != 0)
        ERREXIT(codec, JERR_FILE_WRITE);
}

void JpegDestination::Write(j_compress_ptr codec, unsigned bytes)
{
    auto& destination = *static_cast<JpegDestination*>(codec->dest);
    if (zfwrite(destination.buffer_, 1, bytes, destination.file_) != bytes)
        ERREXIT(codec, JERR_FILE_WRITE);
}

} // namespace Zendrel::Imavio::Files
