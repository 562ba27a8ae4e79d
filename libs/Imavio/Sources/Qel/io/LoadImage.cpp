#include "io/LoadImage.h"

#include "core/Exception.h"
#include "io/FileUtilities.h"
#include "io/detail/Bmp.h"
#include "io/detail/Jpeg.h"
#include "io/detail/LoadFileContext.h"
#include "io/detail/Tiff.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

using namespace Zendrel::Imavio::Files;
using Zendrel::Imavio::Exception;

struct LoadTarget {
    unsigned components;
    unsigned componentBits;
    const char* traceName;
    const char* unicodeTraceName;
};

constexpr LoadTarget kBW1{1, 1, "ZROIBW1::Load", "ZROIBW1::Load ( Unicode)"};
constexpr LoadTarget kBW8{1, 8, "ZROIBW8::Load", "ZROIBW8::Load ( Unicode)"};
constexpr LoadTarget kBW16{1, 16, "ZImageBW16::Load", "ZImageBW16::Load ( Unicode)"};
constexpr LoadTarget kBW32{1, 32, "ZImageBW32::Load", "ZImageBW32::Load ( Unicode)"};
constexpr LoadTarget kC15{3, 5, "ZImageC15::Load", "ZImageC15::Load ( Unicode)"};
constexpr LoadTarget kC16{3, 5, "ZImageC16::Load", "ZImageC16::Load ( Unicode)"};
constexpr LoadTarget kC24{3, 8, "ZImageC24::Load", "ZImageC24::Load ( Unicode)"};
constexpr LoadTarget kC24A{1, 32, "ZImageC24A::Load", "ZImageBW32::Load ( Unicode)"};

bool HasSignature(const LoadFileContext& context, std::size_t offset, std::string_view signature)
{
    return std::memcmp(&context.header[offset], signature.data(), signature.size()) == 0;
}

void ZLoadImageCore(short& fileType, LoadFileContext& context)
{
    constexpr std::size_t kJpegSignatureOffset = 6;

    context.file.Read(context.header);
    if (HasSignature(context, 0, "II") || HasSignature(context, 0, "MM"))
        ReadTiffFile(fileType, context);
    else if (HasSignature(context, 0, "BM"))
        ReadBmpFile(fileType, context);
    else if (HasSignature(context, kJpegSignatureOffset, "JFIF") ||
             HasSignature(context, kJpegSignatureOffset, "Exif"))
        ReadJfifFile(fileType, context);
    else
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
}

short Load(std::FILE* file, ZGenericROI& target, const LoadTarget& kind, short& fileType,
           const char* traceName)
{
    ZOk();
    try {
        LoadFileContext context{ImageFile(file), target, kind.components, kind.componentBits};
        ZLoadImageCore(fileType, context);
        return ZOk();
    } catch (const Exception& failure) {
        ZSetError(failure.GetCode());
    } catch (const std::bad_alloc&) {
        ZSetError(Z_ERROR_NO_MEMORY);
    }
    return ZTraceError(traceName);
}

short Load(ZGenericROI* target, const LoadTarget& kind, const char* path, short& fileType)
{
    return Load(std::fopen(path, "rb"), *target, kind, fileType, kind.traceName);
}

short Load(ZGenericROI* target, const LoadTarget& kind, const unsigned short* path, short& fileType)
{
    return Load(ZFileUtilities::wfopen(ZFileUtilities::Widen(path).c_str(), L"rb"), *target, kind, fileType,
                kind.unicodeTraceName);
}

} // namespace

short ZLoadImage(ZImage<ZBW1>* target, const char* path, short& fileType)
{
    return Load(target, kBW1, path, fileType);
}

short ZLoadImage(ZROI<ZBW8>* target, const char* path, short& fileType)
{
    return Load(target, kBW8, path, fileType);
}

short ZLoadImage(ZROI<ZBW16>* target, const char* path, short& fileType)
{
    return Load(target, kBW16, path, fileType);
}

short ZLoadImage(ZROI<ZBW32>* target, const char* path, short& fileType)
{
    return Load(target, kBW32, path, fileType);
}

short ZLoadImage(ZROI<ZC15>* target, const char* path, short& fileType)
{
    return Load(target, kC15, path, fileType);
}

short ZLoadImage(ZROI<ZC16>* target, const char* path, short& fileType)
{
    return Load(target, kC16, path, fileType);
}

short ZLoadImage(ZROI<ZC24>* target, const char* path, short& fileType)
{
    return Load(target, kC24, path, fileType);
}

short ZLoadImage(ZROI<ZC24A>* target, const char* path, short& fileType)
{
    return Load(target, kC24A, path, fileType);
}

short ZLoadImage(ZImage<ZBW1>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kBW1, path, fileType);
}

short ZLoadImage(ZROI<ZBW8>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kBW8, path, fileType);
}

short ZLoadImage(ZROI<ZBW16>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kBW16, path, fileType);
}

short ZLoadImage(ZROI<ZBW32>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kBW32, path, fileType);
}

short ZLoadImage(ZROI<ZC15>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kC15, path, fileType);
}

short ZLoadImage(ZROI<ZC16>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kC16, path, fileType);
}

short ZLoadImage(ZROI<ZC24>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kC24, path, fileType);
}

short ZLoadImage(ZROI<ZC24A>* target, const unsigned short* path, short& fileType)
{
    return Load(target, kC24A, path, fileType);
}
