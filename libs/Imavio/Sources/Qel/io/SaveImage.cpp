#include "io/SaveImage.h"

#include "core/Exception.h"
#include "core/ThreadState.h"
#include "io/detail/Bmp.h"
#include "io/detail/Jpeg.h"
#include "io/detail/SaveFileContext.h"
#include "io/detail/Tiff.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

namespace {

using namespace Zendrel::Imavio::Files;
using Zendrel::Imavio::Exception;

// Short names for the cells of the tables.
constexpr Z_ERRORS kOk = Z_OK;
constexpr Z_ERRORS kBilevel = Z_ERROR_BILEVEL_FORMAT_EXPECTED;
constexpr Z_ERRORS kGray = Z_ERROR_GRAY_FORMAT_EXPECTED;
constexpr Z_ERRORS kColor = Z_ERROR_COLOR_FORMAT_EXPECTED;
constexpr Z_ERRORS kNoTiff = Z_ERROR_UNSUPPORTED_TIFF;
constexpr Z_ERRORS kNoBmp = Z_ERROR_UNSUPPORTED_BMP;
constexpr Z_ERRORS kNoJpeg = Z_ERROR_UNSUPPORTED_JPEG;
constexpr Z_ERRORS kNoType = Z_ERROR_UNSUPPORTED_IMAGE_TYPE;
constexpr Z_ERRORS kBadName = Z_ERROR_FILE_EXTENSION;

constexpr std::array kExtensions = {"bmp", "tif", "jpg"};

/// The files that one pixel type can be saved as.
struct SaveRules {
    std::array<Z_ERRORS, IMAGE_FILE_BY_EXTENSION> byType;
    /// For each of kExtensions, a file type or an error.
    std::array<int, kExtensions.size()> byExtension;
    bool resolvesUnicodeExtensions;
};

constexpr SaveRules kBilevelRules{
    {kOk, kBilevel, kBilevel, kNoType, kBilevel, kOk, kOk, kBilevel, kBilevel, kNoType, kBilevel, kBilevel},
    {IMAGE_FILE_BMP_BILEVEL, IMAGE_FILE_TIFF_BILEVEL, kBadName},
    true};
constexpr SaveRules kGrayRules{{kOk, kOk, kGray, kOk, kOk, kOk, kGray, kOk, kGray, kGray, kOk, kGray},
                               {IMAGE_FILE_BMP_GRAY, IMAGE_FILE_TIFF_GRAY, IMAGE_FILE_JPEG_GRAY},
                               true};
constexpr SaveRules kDeepGrayRules{
    {kGray, kOk, kGray, kGray, kGray, kOk, kNoBmp, kNoBmp, kNoBmp, kOk, kNoJpeg, kNoJpeg},
    {kNoBmp, IMAGE_FILE_TIFF_GRAY, kNoJpeg},
    false};
constexpr SaveRules kHighColorRules{
    {kNoTiff, kNoTiff, kNoTiff, kNoTiff, kNoTiff, kOk, kColor, kColor, kOk, kOk, kNoJpeg, kNoJpeg},
    {IMAGE_FILE_BMP_COLOR, kNoTiff, kNoJpeg},
    false};
constexpr SaveRules kTrueColorRules{
    {kColor, kColor, kOk, kColor, kColor, kOk, kColor, kColor, kOk, kOk, kColor, kOk},
    {IMAGE_FILE_BMP_COLOR, IMAGE_FILE_TIFF_COLOR, IMAGE_FILE_JPEG_COLOR},
    true};
constexpr SaveRules kAlphaRules{
    {kGray, kOk, kNoTiff, kGray, kGray, kOk, kNoBmp, kNoBmp, kOk, kOk, kNoJpeg, kNoJpeg},
    {IMAGE_FILE_BMP_COLOR, kNoTiff, kNoJpeg},
    false};
constexpr SaveRules kUnicodeAlphaRules{
    {kGray, kOk, kNoTiff, kGray, kGray, kOk, kOk, kNoBmp, kNoBmp, kOk, kNoJpeg, kNoJpeg},
    kAlphaRules.byExtension,
    false};

/// What follows the last dot, in lower case. Characters beyond ASCII come out as '?'.
template <typename Character>
std::string Extension(const Character* path)
{
    std::string name;
    for (; *path != 0; ++path) {
        const unsigned character = *path;
        const bool isCapital = character >= 'A' && character <= 'Z';
        name += character > '~' ? '?' : static_cast<char>(isCapital ? character - 'A' + 'a' : character);
    }
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

/// Answers the file type to write, or throws the reason for refusing.
IMAGE_FILE_TYPES ResolveType(const SaveRules& rules, short type, const std::string& extension)
{
    if (type == IMAGE_FILE_BY_EXTENSION) {
        const auto known = std::find(kExtensions.begin(), kExtensions.end(), extension);
        const int choice =
            known == kExtensions.end() ? kBadName : rules.byExtension[known - kExtensions.begin()];
        if (choice > IMAGE_FILE_BY_EXTENSION)
            throw Exception(static_cast<Z_ERRORS>(choice));
        return static_cast<IMAGE_FILE_TYPES>(choice);
    }
    if (type >= 0 && type < IMAGE_FILE_BY_EXTENSION && rules.byType[type] != kOk)
        throw Exception(rules.byType[type]);
    return static_cast<IMAGE_FILE_TYPES>(type);
}

using Writer = void (*)(SaveFileContext&);

Writer WriterOf(IMAGE_FILE_TYPES type)
{
    if (type >= IMAGE_FILE_TIFF_BILEVEL && type <= IMAGE_FILE_TIFF_GRAY_PACKED)
        return WriteTiffFile;
    if (type >= IMAGE_FILE_BMP_BILEVEL && type <= IMAGE_FILE_BMP_COLOR)
        return WriteBmpFile;
    if (type == IMAGE_FILE_JPEG_GRAY || type == IMAGE_FILE_JPEG_COLOR)
        return WriteJfifFile;
    throw Exception(Z_ERROR_PARAMETERS_OUT_OF_RANGE);
}

void ZSaveImageCore(const ZGenericROI& source, const SaveRules& rules, const char* path, short requestedType)
{
    const IMAGE_FILE_TYPES type = ResolveType(rules, requestedType, Extension(path));
    const Writer write = WriterOf(type);
    if (!source.GetGenericImagePtr(0, 0) || source.GetWidth() <= 0 || source.GetHeight() <= 0)
        throw Exception(Z_ERROR_NO_IMAGE_MEMORY);

    SaveFileContext context(source, path, type);
    write(context);
    context.file.Close();
}

void ZSaveImageCore(const ZGenericROI&, const SaveRules& rules, const unsigned short* path,
                    short requestedType)
{
    if (requestedType == IMAGE_FILE_BY_EXTENSION && !rules.resolvesUnicodeExtensions)
        throw Exception(Z_ERROR_UNSUPPORTED_JPEG);
    ResolveType(rules, requestedType, Extension(path));
    throw Exception(Z_ERROR_NOT_AVAILABLE);
}

template <typename Character>
short Save(const ZGenericROI* source, const SaveRules& rules, const Character* path, short type,
           const char* traceName)
{
    ZOk();
    try {
        ZSaveImageCore(*source, rules, path, type);
        return ZOk();
    } catch (const Exception& failure) {
        ZSetError(failure.GetCode());
    } catch (const std::bad_alloc&) {
        ZSetError(Z_ERROR_NO_MEMORY);
    }
    return ZTraceError(traceName);
}

} // namespace

short ZSaveImage(const ZROI<ZBW1>* source, const char* path, short type)
{
    return Save(source, kBilevelRules, path, type, "ZImageBW1::Save");
}

short ZSaveImage(const ZROI<ZBW8>* source, const char* path, short type)
{
    return Save(source, kGrayRules, path, type, "ZROIBW8::Save");
}

short ZSaveImage(const ZROI<ZBW16>* source, const char* path, short type)
{
    return Save(source, kDeepGrayRules, path, type, "ZROIBW16::Save");
}

short ZSaveImage(const ZROI<ZBW32>* source, const char* path, short type)
{
    return Save(source, kDeepGrayRules, path, type, "ZROIBW32::Save");
}

short ZSaveImage(const ZROI<ZC15>* source, const char* path, short type)
{
    return Save(source, kHighColorRules, path, type, "ZROIC15::Save");
}

short ZSaveImage(const ZROI<ZC16>* source, const char* path, short type)
{
    return Save(source, kHighColorRules, path, type, "ZROIC16::Save");
}

short ZSaveImage(const ZROI<ZC24>* source, const char* path, short type)
{
    return Save(source, kTrueColorRules, path, type, "ZROIC24::Save");
}

short ZSaveImage(const ZROI<ZC24A>* source, const char* path, short type)
{
    return Save(source, kAlphaRules, path, type, "ZROIC24A::Save");
}

short ZSaveImage(const ZROI<ZBW1>* source, const unsigned short* path, short type)
{
    return Save(source, kBilevelRules, path, type, "ZImageBW1::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZBW8>* source, const unsigned short* path, short type)
{
    return Save(source, kGrayRules, path, type, "ZROIBW8::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZBW16>* source, const unsigned short* path, short type)
{
    return Save(source, kDeepGrayRules, path, type, "ZROIBW16::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZBW32>* source, const unsigned short* path, short type)
{
    return Save(source, kDeepGrayRules, path, type, "ZROIBW32::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZC15>* source, const unsigned short* path, short type)
{
    return Save(source, kHighColorRules, path, type, "ZROIC15::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZC16>* source, const unsigned short* path, short type)
{
    return Save(source, kHighColorRules, path, type, "ZROIC16::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZC24>* source, const unsigned short* path, short type)
{
    return Save(source, kTrueColorRules, path, type, "ZROIC24::Save ( Unicode)");
}

short ZSaveImage(const ZROI<ZC24A>* source, const unsigned short* path, short type)
{
    return Save(source, kUnicodeAlphaRules, path, type, "ZROIC24A::Save ( Unicode)");
}

void ZSetTiffThreshold(unsigned int threshold)
{
    ZGetTLSPtr()->un8BilevelThreshold = static_cast<std::uint8_t>(threshold);
}

void ZSetTiffStripSize(unsigned int bytes)
{
    ZGetTLSPtr()->un32StripSize = bytes;
}

void ZSetJpegQuality(unsigned int quality)
{
    ZGetTLSPtr()->un32JpegQuality = quality;
}
