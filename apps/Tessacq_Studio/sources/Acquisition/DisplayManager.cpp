// The read-out of pixels is in DisplayManagerPixelInfo.cpp.
#include "Acquisition/DisplayManager.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SectionLock.h"
#include "Acquisition/SurfaceTranslation.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/VisitPixelType.h"

#include <algorithm>
#include <utility>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr DrawType::Type kPlanes[] = {DrawType::RedPlane, DrawType::GreenPlane, DrawType::BluePlane};

constexpr int kPaletteSize = 256;
constexpr float kSameZoom = 0;
constexpr unsigned kTopByteShift = 8;
constexpr int kBayerAverageNeighbours = 1;

bool IsPlane(DrawType::Type drawType)
{
    return std::ranges::count(kPlanes, drawType) > 0;
}

std::unique_ptr<ZGenericROI> CreateImage(const ImageInfo& info)
{
    return VisitPixelType(info.imageType_, []<typename T>(T) -> std::unique_ptr<ZGenericROI> {
        return std::make_unique<ZImage<T>>();
    });
}

/// Image operators report through the thread's error code.
void CheckImageError()
{
    if (ZGetError() != Z_OK)
        throw Tools::Exception("Incompatible format", 0);
}

bool SaveImage(ZGenericROI* image, const std::string& fileName)
{
    return static_cast<ZROIBase*>(image)->Save(fileName.c_str(), IMAGE_FILE_BY_EXTENSION) == Z_OK;
}

} // namespace

DisplayManager::DisplayManager(ObjectHandler* surfaceHandler, pthread_mutex_t* lock)
    : surfaceHandler_(surfaceHandler), lock_(lock)
{
    for (int i = 0; i < kPaletteSize; ++i) {
        const auto level = static_cast<uint8_t>(i);
        redPalette_.AddElement(ZC24(level, 0, 0));
        greenPalette_.AddElement(ZC24(0, level, 0));
        bluePalette_.AddElement(ZC24(0, 0, level));
    }
}

DisplayManager::~DisplayManager() = default;

bool DisplayManager::Update(const SurfaceInfo& info)
{
    const SectionLock lock(lock_);
    const SurfaceInfo previous = std::exchange(surfaceInfo_, info);
    // The colour image was left behind while the mosaic was shown raw.
    if (previous.cfaLuminanceOnly_ && !info.cfaLuminanceOnly_)
        stage_ = std::min(stage_, Stage::Filled);

    return info.colorFormat_ != previous.colorFormat_ && Attempt([&] {
               colorFormatInfo_ = SystemConfig::GetInstance()->RetrieveColorFormatInfo(info.colorFormat_);
               RecreateImages();
           });
}

void DisplayManager::RecreateImages()
{
    stage_ = Stage::Stale;
    drawImages_.clear();
    eightBitPlanes_.clear();
    for (const auto& [drawType, info] : colorFormatInfo_->images_) {
        drawImages_[drawType] = CreateImage(info);
        if (IsPlane(drawType) && info.imageType_ == Z_PIXEL_TYPE_BW16)
            eightBitPlanes_.try_emplace(drawType);
    }
}

// ---- Display types ----

std::vector<DrawType::Type> DisplayManager::GetDrawTypes(DisplayType::Type displayType)
{
    using enum DrawType::Type;
    switch (displayType) {
    case DisplayType::Color: return {Color};
    case DisplayType::Luminance: return {Luminance};
    case DisplayType::ColorAndLuminance: return {Color, Luminance};
    case DisplayType::ColorAndPlanes: return {Color, RedPlane, GreenPlane, BluePlane};
    case DisplayType::LuminanceAndPlanes: return {Luminance, RedPlane, GreenPlane, BluePlane};
    }
    return {};
}

const ColorFormatInfo& DisplayManager::Format() const
{
    if (!colorFormatInfo_)
        throw Tools::Exception("Invalid object!", 0);
    return *colorFormatInfo_;
}

/// The format has a colour reconstruction, and the channel has switched it off.
bool DisplayManager::IsRawMosaic() const
{
    return Format().bayerConversion_ && surfaceInfo_.cfaLuminanceOnly_;
}

std::vector<DisplayType::Type> DisplayManager::GetDisplayTypes() const
{
    return IsRawMosaic() ? std::vector{DisplayType::Luminance} : Format().displayTypes_;
}

DisplayType::Type DisplayManager::GetDefaultDisplayType() const
{
    return IsRawMosaic() ? DisplayType::Luminance : Format().defaultDisplayType_;
}

bool DisplayManager::HasSeveralDisplayTypes() const
{
    return Format().displayTypes_.size() > 1;
}

bool DisplayManager::IsAvailable(DisplayType::Type displayType) const
{
    return std::ranges::count(Format().displayTypes_, displayType) > 0;
}

// ---- From the surface to the images ----

bool DisplayManager::IsImageAvailable() const
{
    const SectionLock lock(lock_);
    return surfaceHandler_->IsObjectAvailable();
}

ZGenericROI* DisplayManager::GetFirstImage() const
{
    // Color and Luminance are the lowest keys, and every format has one of them.
    return drawImages_.empty() ? nullptr : drawImages_.begin()->second.get();
}

ZGenericROI& DisplayManager::FindImage(DrawType::Type drawType) const
{
    const auto entry = drawImages_.find(drawType);
    if (entry == drawImages_.end())
        throw Tools::Exception("Image object not found!", 0);
    return *entry->second;
}

ZGenericROI* DisplayManager::RetrieveImage(DrawType::Type drawType)
{
    UpdateImages();
    return &FindImage(drawType);
}

/// A step that failed is tried again at the next call, and none that succeeded is repeated.
void DisplayManager::UpdateImages()
{
    Tessacq::Surface* surface = surfaceHandler_->GetSurface();
    if (!surfaceHandler_->processed_) {
        stage_ = Stage::Stale;
        FillImages(*surface);
        surfaceHandler_->processed_ = true;
        stage_ = Stage::Filled;
    }
    // The surface was scaled for the images of an earlier colour format.
    if (stage_ == Stage::Stale)
        throw Tools::Exception("Image map is out of sync!", 0);

    if (stage_ == Stage::Filled) {
        if (Format().separatePlanes_)
            ComposeFromPlanes();
        else if (Format().bayerConversion_ && !IsRawMosaic())
            ComposeFromMosaic();
        stage_ = Stage::Composed;
    }
}

void DisplayManager::FillImages(Tessacq::Surface& surface)
{
    const bool colorIsComputed = Format().separatePlanes_ || Format().bayerConversion_;
    std::vector<ZGenericROI*> images;
    for (const DrawType::Type drawType : {DrawType::Color, DrawType::RedPlane, DrawType::GreenPlane,
                                          DrawType::BluePlane, DrawType::Luminance}) {
        if (drawImages_.contains(drawType) && !(drawType == DrawType::Color && colorIsComputed))
            images.push_back(&FindImage(drawType));
    }
    Translation::FillImages(surface, images, Format().bayerPattern_);
}

void DisplayManager::ComposeFromMosaic()
{
    auto& mosaic = static_cast<ZImage<ZBW8>&>(FindImage(DrawType::Luminance));
    auto& color = static_cast<ZImage<ZC24>&>(FindImage(DrawType::Color));
    const int pattern = surfaceInfo_.cfaPattern_;
    const int evenCol = pattern == 1 || pattern == 3;
    const int evenRow = pattern == 1 || pattern == 2;
    color.SetSize(&mosaic);
    ClrBayerToC24(&mosaic, &color, evenCol, evenRow, kBayerAverageNeighbours, 0);
    CheckImageError();
}

void DisplayManager::ComposeFromPlanes()
{
    for (auto& [drawType, copy] : eightBitPlanes_) {
        auto& plane = static_cast<ZImage<ZBW16>&>(FindImage(drawType));
        copy.SetSize(&plane);
        ImgConvert(&plane, &copy, kTopByteShift);
        CheckImageError();
    }

    auto& color = static_cast<ZImage<ZC24>&>(FindImage(DrawType::Color));
    color.SetSize(&FindImage(DrawType::RedPlane));
    ClrCompose(&EightBitPlane(DrawType::RedPlane), &EightBitPlane(DrawType::GreenPlane),
               &EightBitPlane(DrawType::BluePlane), &color, nullptr);
    CheckImageError();
}

ZImage<ZBW8>& DisplayManager::EightBitPlane(DrawType::Type drawType)
{
    const auto copy = eightBitPlanes_.find(drawType);
    return copy != eightBitPlanes_.end() ? copy->second : static_cast<ZImage<ZBW8>&>(FindImage(drawType));
}

// ---- Drawing and saving ----

bool DisplayManager::DrawImage(ZDC* dc, float zoom, DrawType::Type drawType)
{
    const SectionLock lock(lock_);
    return Attempt([&] {
        ZGenericROI* image = RetrieveImage(drawType);
        switch (drawType) {
        case DrawType::RedPlane: EightBitPlane(drawType).Draw(dc, &redPalette_, zoom, kSameZoom); break;
        case DrawType::GreenPlane: EightBitPlane(drawType).Draw(dc, &greenPalette_, zoom, kSameZoom); break;
        case DrawType::BluePlane: EightBitPlane(drawType).Draw(dc, &bluePalette_, zoom, kSameZoom); break;
        default: image->Draw(dc, zoom, kSameZoom);
        }
    });
}

bool DisplayManager::SaveCurrentImage(const std::string& fileName, DrawType::Type drawType)
{
    const SectionLock lock(lock_);
    return ValueOr(false, [&] { return SaveImage(RetrieveImage(drawType), fileName); });
}

int DisplayManager::GetImageType(DrawType::Type drawType) const
{
    const SectionLock lock(lock_);
    return FindImage(drawType).GetType();
}

bool DisplayManager::SaveCurrentImages(const std::string& fileName, DisplayType::Type displayType)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;

    // Held throughout, so that all files show the same frame.
    const SectionLock lock(lock_);
    return std::ranges::all_of(GetDrawTypes(displayType), [&](DrawType::Type drawType) {
        return SaveCurrentImage(std::string(fileName).insert(dot, " - " + DrawType::GetText(drawType)),
                                drawType);
    });
}

} // namespace Zendrel::TessacqStudio::Acquisition
