#pragma once

#include "api/HandleTable.h"
#include "api/parameters/DualParameterMgr.h"
#include "protocol/GenericRequests.h"

namespace Driver {

constexpr uint32_t kMaxPlanes = 4;

/// The kernel's records of the surfaces that are registered with a board, by slot.
class SurfaceOwner {
public:
    virtual ~SurfaceOwner() = default;

    virtual TqStatus GetBufferState(uint32_t slot, Protocol::BufferState& state) = 0;
    /// Fails while the surface is being filled.
    virtual TqStatus SetBufferState(uint32_t slot, Protocol::BufferState state) = 0;
    virtual TqStatus GetFillTime(uint32_t slot, uint64_t& timeUs) = 0;
    /// A TQ_TransferReport_ value.
    virtual TqStatus GetTransferReport(uint32_t slot, int32_t& report) = 0;
};

struct SurfacePlane {
    void* address = nullptr;
    uint64_t sizeBytes = 0;
    uint32_t pitchBytes = 0;

    bool operator==(const SurfacePlane&) const = default;
};

using SurfacePlanes = std::array<SurfacePlane, kMaxPlanes>;

/// What a board knows of a surface that it may fill.
struct SurfaceRegistration {
    SurfaceOwner* owner = nullptr;
    uint32_t slot = 0;
    uint32_t planeCount = 0;
    SurfacePlanes planes;
    std::array<uint32_t, kMaxPlanes> buffers{}; ///< the kernel's index of each plane's memory
};

struct ImageLayout {
    int32_t colorFormat = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t planeCount = 0;
};

/// An image buffer of up to four planes, in the application's memory or in its own. Every operation
/// takes the surface's lock, which comes after a channel's and before none.
class CSurface final : public CDualParameterMgr {
public:
    explicit CSurface(uint32_t index);

    uint32_t GetIndex() const { return index_; }
    TqHandle GetHandle() const { return MakeHandle(HandleClass::Surface, index_); }

    /// As set or last filled; otherwise the number of planes that have an address.
    uint32_t GetPlaneCount() const;
    int32_t GetColorFormat() const;
    SurfacePlanes GetPlanes() const;

    /// Gives the surface memory of its own, zeroed and of these sizes and pitches.
    TqStatus Allocate(const SurfacePlanes& planes);
    /// Uses `pitchBytes` for a plane whose pitch the application has not set.
    void SuggestPitch(uint32_t plane, uint32_t pitchBytes);
    void RecordLayout(const ImageLayout& layout);

    /// A surface is in one place of one cluster at most; false when it already is, or was deleted.
    bool JoinCluster();
    void LeaveCluster();
    /// Deletes the surface's handle; TQ_IN_USE while it is in a cluster.
    TqStatus Delete();

    /// While a surface is registered, its state is the kernel's.
    void SetRegistration(const std::optional<SurfaceRegistration>& registration);
    std::optional<SurfaceRegistration> GetRegistration() const;
    bool IsReserved() const;
    /// Changes the state of a registered surface if it is `from`.
    bool ChangeState(Protocol::BufferState from, Protocol::BufferState to);

private:
    struct FreeMemory {
        void operator()(void* memory) const;
    };
    using Memory = std::array<std::unique_ptr<void, FreeMemory>, kMaxPlanes>;

    TqStatus OnAddressSet(CParameter& value, uint32_t plane);
    TqStatus OnSizeSet(CParameter& value, uint32_t plane);
    TqStatus OnPitchSet(CParameter& value, uint32_t plane);
    TqStatus OnPlaneCountSet(CParameter& value, uint32_t);
    TqStatus OnPlaneCountGet(CParameter& value, uint32_t);
    TqStatus OnStateSet(CParameter& value, uint32_t);
    TqStatus OnStateGet(CParameter& value, uint32_t);
    TqStatus OnTimeStampGet(CParameter& value, uint32_t);
    TqStatus OnTransferReportGet(CParameter& value, uint32_t);

    /// Reads whole as 64 bits or as a float, and as two 32-bit integers.
    class CTimeStamp final : public CIntegerParameter {
    public:
        uint32_t GetCount() const override { return 2; }
        TqStatus Get(CValue& value, uint32_t element) const override;
        TqStatus GetInt(int32_t& value, uint32_t element) const override;
    };

    const uint32_t index_;
    CIntegerCollection addresses_{kMaxPlanes, CIntegerParameter()};
    CIntegerCollection sizes_{kMaxPlanes, CIntegerParameter()};
    CIntegerCollection pitches_{kMaxPlanes, CIntegerParameter()};
    CIntegerParameter planeCount_, width_, height_, context_;
    CIntegerParameter colorFormat_; ///< a TQ_ColorFormat_ value, or 0 for raw bytes
    CEnumParameter state_{TQ_SurfaceState, TQ_SurfaceState_FREE};
    CEnumParameter transferReport_{TQ_TransferReport, TQ_TransferReport_OK};
    CTimeStamp timeStampUs_;

    uint32_t knownPlaneCount_ = 0;
    std::array<bool, kMaxPlanes> isPitchGiven_{};
    Memory memory_;
    Memory reservedMemory_; ///< replaced while the application had it reserved
    bool isReserved_ = false;
    bool isInCluster_ = false;
    std::optional<SurfaceRegistration> registration_;
};

constexpr uint32_t kMaxSurfaces = 4096;
CHandleTable<CSurface, kMaxSurfaces>& SurfaceTable();

/// Null when the table is full.
std::shared_ptr<CSurface> CreateSurface();
/// Null unless the handle names a surface.
std::shared_ptr<CSurface> FindSurface(TqHandle handle);

} // namespace Driver
