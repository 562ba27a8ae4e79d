#pragma once

#include "Acquisition/ColorFormats.h"
#include "Acquisition/ObjectHandler.h"
#include "Acquisition/SurfaceInfo.h"
#include "Imavio.h"

#include <pthread.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// Shows, saves and reads out the current surface of a camera source.
///
/// A surface is turned into images when it is first needed, so frames that are never drawn cost
/// nothing. For the GUI thread; whatever touches the surface takes the source's critical section.
class DisplayManager {
public:
    /// Both belong to the caller and must outlive the manager.
    DisplayManager(ObjectHandler* surfaceHandler, pthread_mutex_t* lock);
    ~DisplayManager();

    /// True when the colour format has changed and the image objects were replaced. A format that is
    /// not supported answers false and keeps the old ones.
    bool Update(const SurfaceInfo& info);

    // These answer false without a surface, or with one that cannot be shown as that type.
    bool DrawImage(ZDC* dc, float zoom, DrawType::Type drawType);
    /// The extension chooses the file format. False also when the file was not written.
    bool SaveCurrentImage(const std::string& fileName, DrawType::Type drawType);
    /// Saves each image as "<name> - <draw type>.<extension>", and stops at the first failure.
    bool SaveCurrentImages(const std::string& fileName, DisplayType::Type displayType);
    /// Position and value of a pixel, in the format's own depth; empty when there is none.
    std::string GetPixelInfo(unsigned x, unsigned y);

    /// The images of a display type, in the order of their zones.
    static std::vector<DrawType::Type> GetDrawTypes(DisplayType::Type displayType);
    // These four throw until an Update has succeeded.
    std::vector<DisplayType::Type> GetDisplayTypes() const;
    DisplayType::Type GetDefaultDisplayType() const;
    bool HasSeveralDisplayTypes() const;
    bool IsAvailable(DisplayType::Type displayType) const;

    bool IsImageAvailable() const;
    /// The Z_PIXEL_TYPE of the image that SaveCurrentImage writes for `drawType`. Throws without a format
    /// or for a draw type that it does not show.
    int GetImageType(DrawType::Type drawType) const;
    /// The colour image, else the luminance image; null without a format. Valid until Update answers true.
    ZGenericROI* GetFirstImage() const;

private:
    /// How far the images have come with the handler's surface.
    enum class Stage { Stale, Filled, Composed };

    const ColorFormatInfo& Format() const;
    bool IsRawMosaic() const;
    void RecreateImages();

    // The callers of the rest hold the lock.
    ZGenericROI& FindImage(DrawType::Type drawType) const;
    ZGenericROI* RetrieveImage(DrawType::Type drawType);
    void UpdateImages();
    void FillImages(Tessacq::Surface& surface);
    void ComposeFromMosaic();
    void ComposeFromPlanes();
    ZImage<ZBW8>& EightBitPlane(DrawType::Type drawType);

    bool ValidateCoordinates(unsigned x, unsigned y);
    unsigned RetrievePixelValue(DrawType::Type drawType, unsigned x, unsigned y) const;
    std::string DescribeColor(unsigned x, unsigned y) const;

    SurfaceInfo surfaceInfo_;
    const ColorFormatInfo* colorFormatInfo_ = nullptr;
    std::map<DrawType::Type, std::unique_ptr<ZGenericROI>> drawImages_;
    /// The top bytes of the 16-bit colour planes.
    std::map<DrawType::Type, ZImage<ZBW8>> eightBitPlanes_;
    Stage stage_ = Stage::Stale;
    ZC24Vector redPalette_{0};
    ZC24Vector greenPalette_{0};
    ZC24Vector bluePalette_{0};
    ObjectHandler* const surfaceHandler_;
    pthread_mutex_t* const lock_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
