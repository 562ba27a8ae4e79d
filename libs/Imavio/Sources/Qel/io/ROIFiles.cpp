// The image-file operations of images and ROIs.
#include "core/Image.h"
#include "io/LoadImage.h"
#include "io/SaveImage.h"

#include <memory>

namespace {

template <class Character>
int SaveByPixelType(const ZROIBase* source, const Character* path, short type)
{
    switch (source->GetType()) {
    case Z_PIXEL_TYPE_BW1: return ZSaveImage(static_cast<const ZROI<ZBW1>*>(source), path, type);
    case Z_PIXEL_TYPE_BW8: return ZSaveImage(static_cast<const ZROI<ZBW8>*>(source), path, type);
    case Z_PIXEL_TYPE_BW16: return ZSaveImage(static_cast<const ZROI<ZBW16>*>(source), path, type);
    case Z_PIXEL_TYPE_BW32: return ZSaveImage(static_cast<const ZROI<ZBW32>*>(source), path, type);
    case Z_PIXEL_TYPE_C15: return ZSaveImage(static_cast<const ZROI<ZC15>*>(source), path, type);
    case Z_PIXEL_TYPE_C16: return ZSaveImage(static_cast<const ZROI<ZC16>*>(source), path, type);
    case Z_PIXEL_TYPE_C24: return ZSaveImage(static_cast<const ZROI<ZC24>*>(source), path, type);
    case Z_PIXEL_TYPE_C24A: return ZSaveImage(static_cast<const ZROI<ZC24A>*>(source), path, type);
    default:
        return ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, source->IsAnROI() ? "ZROI::Save" : "ZImage::Save");
    }
}

template <class Character>
int LoadByPixelType(ZROIBase* target, const Character* path)
{
    short fileType = 0;
    switch (target->GetType()) {
    case Z_PIXEL_TYPE_BW8: ZLoadImage(static_cast<ZROI<ZBW8>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_BW16: ZLoadImage(static_cast<ZROI<ZBW16>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_BW32: ZLoadImage(static_cast<ZROI<ZBW32>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_C15: ZLoadImage(static_cast<ZROI<ZC15>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_C16: ZLoadImage(static_cast<ZROI<ZC16>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_C24: ZLoadImage(static_cast<ZROI<ZC24>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_C24A: ZLoadImage(static_cast<ZROI<ZC24A>*>(target), path, fileType); break;
    case Z_PIXEL_TYPE_BW1:
        if (!target->IsAnROI()) {
            ZLoadImage(static_cast<ZImage<ZBW1>*>(target), path, fileType);
            break;
        }
        [[fallthrough]];
    default: ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, target->IsAnROI() ? "ZROI::Load" : "ZImage::Load");
    }
    return fileType;
}

template <class T>
ZGenericROI* TryToLoad(const char* path)
{
    auto image = std::make_unique<ZImage<T>>();
    image->Load(path);
    return ZGetError() == Z_OK ? image.release() : nullptr;
}

constexpr ZGenericROI* (*kLoadAttempts[])(const char*) = {TryToLoad<ZBW1>,  TryToLoad<ZBW8>, TryToLoad<ZBW16>,
                                                          TryToLoad<ZBW32>, TryToLoad<ZC24>, TryToLoad<ZC15>,
                                                          TryToLoad<ZC16>};

} // namespace

int ZROIBase::Save(const char* path, IMAGE_FILE_TYPES type) const
{
    return SaveByPixelType(this, path, static_cast<short>(type));
}

int ZROIBase::Save(const unsigned short* path, IMAGE_FILE_TYPES type) const
{
    return SaveByPixelType(this, path, static_cast<short>(type));
}

int ZROIBase::Load(const char* path)
{
    return LoadByPixelType(this, path);
}

int ZROIBase::Load(const unsigned short* path)
{
    return LoadByPixelType(this, path);
}

ZGenericROI* ZGenericROI::CreateImageFromFile(const char* path)
{
    const Z_TRACE_MODE traceMode = ZGetTraceMode();
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
    ZGenericROI* image = nullptr;
    for (const auto attempt : kLoadAttempts) {
        image = attempt(path);
        if (image)
            break;
    }
    ZSetTraceMode(traceMode);
    return image;
}
