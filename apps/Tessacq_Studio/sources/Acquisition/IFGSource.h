#pragma once

#include "Acquisition/CameraSource.h"

#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// An industrial camera on a frame grabber, with the channel's lookup table and white balance.
class IFGSource : public CameraSource {
public:
    using CameraSource::CameraSource;
    ~IFGSource() override;

    bool Clean() override;

    /// The number of entries of a lookup table.
    int GetLUTInputWidth() const;
    /// The number of output levels of the operator "LUT" or "SHC".
    int GetOutDataWidth(const std::string& kind) const;

    // These three ignore a refusal.
    /// Takes the lookup table out of the pixel path.
    void NoLUT();
    /// Makes the channel compute its lookup table again and use it.
    void RefreshLUT();
    void ResetLUT();

    /// The four tables that the channel computed, GetLUTInputWidth() entries each. They stay valid
    /// until a call that finds another width, or Clean. On false the pointers are untouched.
    bool GetLUTDataPointers(int*& red, int*& green, int*& blue, int*& fourth);

protected:
    struct MemoryDeleter {
        void operator()(void* block) const;
    };
    template <typename T>
    using Buffer = std::unique_ptr<T[], MemoryDeleter>;

    void OnAcquisitionFailure(Tessacq::SignalInfo& info) override;
    void OnEndSourceActivity(Tessacq::SignalInfo& info) override;
    bool AssociateCamera(CameraSourceCreationInfo& info) override;
    bool InitSourceState() override { return true; }
    void InitParameters() override;

    /// Gives `surface` a new driver surface over zeroed memory of `planeCount` consecutive planes,
    /// and answers that memory, which must outlive the surface. On failure answers null, with the
    /// error text set and the handler empty.
    template <typename T>
    Buffer<T> CreatePlanes(ObjectHandler& surface, int planeCount, int elementsPerPlane)
    {
        return Buffer<T>(
            static_cast<T*>(CreatePlaneMemory(surface, planeCount, elementsPerPlane * sizeof(T))));
    }

private:
    void* CreatePlaneMemory(ObjectHandler& surface, int planeCount, size_t planeBytes);

    bool UpdateLUTSurface();
    bool CreateLUTSurface(int entryCount);
    bool LendLUTSurface();
    void DeleteLUTSurface();
    void FreeLUTSurface();

    /// Gives the grabber back, for other channels to use.
    void ResetSourceState();
    void ResetWBOStatus();

    Buffer<int> lutData_;
    ObjectHandler lutSurface_;
    /// The entries of each table in `lutData_`; 0 unless the channel has filled them.
    int lutInputWidth_ = 0;
};

} // namespace Zendrel::TessacqStudio::Acquisition
