#include "io/detail/Jpeg.h"

#include "core/Exception.h"
#include "core/ThreadState.h"
#include "io/detail/JpegManagers.h"
#include "io/detail/LoadFileContext.h"
#include "io/detail/SaveFileContext.h"

#include <algorithm>

namespace Zendrel::Imavio::Files {
namespace {

// The density units of a JFIF header.
constexpr UINT8 kNoUnit = 0;
constexpr UINT8 kInch = 1;
constexpr UINT8 kCentimetre = 2;

/// A compressor or decompressor whose fatal errors come out of Run as the exception `kFailure`.
template <typename State, Z_ERRORS kFailure>
class Codec : public State {
public:
    Codec() : State{} { this->err = &errors_; }
    ~Codec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<State*>(this))); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    /// `calls` must hold no object with a destructor.
    template <typename Calls>
    void Run(const Calls& calls)
    {
        if (!errors_.Try(calls))
            throw Exception(kFailure);
    }

private:
    JpegErrors errors_;
};

void CheckTarget(const jpeg_decompress_struct& codec, const LoadFileContext& context)
{
    const bool isGray = codec.num_components == 1 && codec.out_color_space == JCS_GRAYSCALE;
    const bool isColor = codec.num_components == 3 && codec.out_color_space == JCS_RGB;
    if (!isGray && !isColor)
        throw Exception(Z_ERROR_UNSUPPORTED_JPEG);
    if (context.components == 1 && (isColor || context.componentBits != 8))
        throw Exception(Z_ERROR_GRAY_IMAGE_EXPECTED);
    if (context.components == 3 && isGray)
        throw Exception(Z_ERROR_COLOR_IMAGE_EXPECTED);
}

void TakeGeometry(const jpeg_decompress_struct& codec, LoadFileContext& context)
{
    context.width = codec.image_width;
    context.height = codec.image_height;
    context.xResolution = codec.X_density;
    context.yResolution = codec.Y_density;
    context.unit = codec.density_unit == kInch         ? &ZUnit_inch
                   : codec.density_unit == kCentimetre ? &ZUnit_cm
                                                       : &ZUnitNone;
}

void Decompress(jpeg_decompress_struct& codec, const LoadFileContext& context)
{
    if (context.components == 3)
        codec.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&codec);
    for (std::uint32_t y = 0; y < context.height; ++y) {
        JSAMPROW row = context.Row(y).data();
        if (jpeg_read_scanlines(&codec, &row, 1) != 1)
            throw Exception(Z_ERROR_FILE_READ);
    }
    jpeg_finish_decompress(&codec);
}

void Configure(jpeg_compress_struct& codec, const SaveFileContext& context)
{
    constexpr unsigned kBestQuality = 100;
    const bool isGray = context.bitsPerPixel == 8;
    codec.image_width = context.width;
    codec.image_height = context.height;
    codec.input_components = isGray ? 1 : 3;
    codec.in_color_space = isGray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec,
                     static_cast<int>(std::min<unsigned>(ZGetTLSPtr()->un32JpegQuality, kBestQuality)), TRUE);

    const Density density = context.DensityPerInchOrCentimetre();
    codec.density_unit = density.unit == DensityUnit::None   ? kNoUnit
                         : density.unit == DensityUnit::Inch ? kInch
                                                             : kCentimetre;
    codec.X_density = static_cast<UINT16>(WholeDensity(density.x, UINT16_MAX));
    codec.Y_density = static_cast<UINT16>(WholeDensity(density.y, UINT16_MAX));
}

void Compress(jpeg_compress_struct& codec, const SaveFileContext& context)
{
    jpeg_start_compress(&codec, TRUE);
    for (std::uint32_t y = 0; y < context.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(context.Row(y).data()); // only read
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
}

} // namespace

void ReadJfifFile(short& fileType, LoadFileContext& context)
{
    fileType = IMAGE_FILE_JPEG_GRAY;
    if (context.componentBits == 1)
        throw Exception(Z_ERROR_BILEVEL_IMAGE_EXPECTED);
    if (context.components == 3 && context.componentBits != 8)
        throw Exception(Z_ERROR_UNSUPPORTED_JPEG);

    context.file.SeekToRead(0);
    JpegSource source(context.file.Stream());
    Codec<jpeg_decompress_struct, Z_ERROR_JPEG_READ> codec;
    codec.Run([&] {
        jpeg_create_decompress(&codec);
        codec.src = &source;
        jpeg_read_header(&codec, TRUE);
    });
    CheckTarget(codec, context);
    fileType = context.components == 3 ? IMAGE_FILE_JPEG_COLOR : IMAGE_FILE_JPEG_GRAY;
    TakeGeometry(codec, context);
    SetImage(context);
    codec.Run([&] { Decompress(codec, context); });
}

void WriteJfifFile(SaveFileContext& context)
{
    JpegDestination destination(context.file.Stream());
    Codec<jpeg_compress_struct, Z_ERROR_JPEG_WRITE> codec;
    codec.Run([&] {
        jpeg_create_compress(&codec);
        codec.dest = &destination;
        Configure(codec, context);
        Compress(codec, context);
    });
}

} // namespace Zendrel::Imavio::Files
