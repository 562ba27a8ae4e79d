#pragma once

#include "Acquisition/DisplayTypes.h"
#include "Tools/ObserverDP.h"
#include "portability/CriticalSection.h"

#include <memory>
#include <string>
#include <vector>

class wxPoint;

namespace Zendrel::TessacqStudio::Acquisition {

class CameraSource;
class DisplayManager;
class RoiShape;
class Source;
class SourceNode;
struct DrawingInfo;
struct SurfaceInfo;

namespace Widgets {
class CommandMouser;
}

struct SourceItemType {
    enum Type : int { Source = 1, LookupTable = 2, ShadingCorrection = 3, WhiteBalance = 4 };
};

/// One page of a source's properties.
struct SourceItemInfo {
    void Reset() { *this = {}; }

    /// A SourceItemType.
    int type_ = 0;
    Source* source_ = nullptr;
    std::string name_;
};

/// Owns all that belongs to one open source: the source, its node in the settings, its display, its
/// white-balance region, and the lock that they share with the driver's callback thread.
///
/// After each recorded change of a parameter its observers get FullUpdate when the display images were
/// replaced, and otherwise Refresh. GUI thread only.
class SourceManager : public Tools::Observer, public Tools::Broadcaster {
public:
    /// `source` is not running yet. Without a node, nothing is recorded.
    SourceManager(std::unique_ptr<CameraSource> source, std::unique_ptr<SourceNode> sourceNode);
    virtual ~SourceManager();

    CameraSource* GetSource() const { return source_.get(); }
    SourceNode* GetSourceNode() const { return sourceNode_.get(); }
    DisplayManager* GetDisplayManager() const { return displayManager_.get(); }
    /// Null for a source without white balance.
    RoiShape* GetRoi() const { return roi_.get(); }
    const std::vector<SourceItemInfo>& GetItems() const { return items_; }
    /// While it is held the source keeps its image. Never hold it around CleanSource or Close.
    Portability::CriticalSection& GetLock() const { return lock_; }

    std::string GetName() const;
    std::string GetErrorText() const;

    bool SetActive();
    void SetIdle();
    bool CleanSource();
    /// Cleans the source and marks it as closed in the settings.
    bool Close();
    /// Gives up the source and the node without deleting them: whoever holds their addresses owns them,
    /// and must keep the source for as long as this manager draws or saves.
    void Clear();

    using Observer::Update;
    /// Follows a change of the source's parameters. A failure is shown in a message box.
    void Update(Broadcaster* origin) override;

    /// False when there is no image to draw.
    bool DrawImage(DrawingInfo& info);
    std::string GetPixelInfo(int x, int y);
    /// Only the image of an idle source is saved.
    bool IsImageSavable() const;
    bool SaveCurrentImage(const std::string& fileName, DrawType::Type drawType);
    bool SaveCurrentImages(const std::string& fileName, DisplayType::Type displayType);

    /// The name of the cursor for a point of the image; empty for the standard one.
    std::string GetCursor(const wxPoint& point);
    /// Starts a drag when the point hits the region, and otherwise deselects it and answers null.
    /// The mouser must go before the manager.
    std::unique_ptr<Widgets::CommandMouser> CreateMouser(const wxPoint& point);
    void ShowRoi(bool shown);
    void Deselect();
    /// Lets a suspended region be edited again, if it lies inside the acquisition window.
    void ReactivateRoi();

private:
    void InitializeItems();
    void InitializeRoi();
    void UpdateRoi(const SurfaceInfo& info);
    void UpdateSurfaceInfo(const SurfaceInfo& info);

    // Each of these uses those above it, and goes before them.
    mutable Portability::CriticalSection lock_;
    std::unique_ptr<SourceNode> sourceNode_;
    std::unique_ptr<CameraSource> source_;
    std::unique_ptr<DisplayManager> displayManager_;
    std::unique_ptr<RoiShape> roi_;
    std::vector<SourceItemInfo> items_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
