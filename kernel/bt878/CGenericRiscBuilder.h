#pragma once

#include "Kernel.h"
#include "framework/DmaBuffer.h"

namespace Bt878 {

/// The buffers of an image's planes; those beyond the plane count are null.
struct PlaneBuffers {
    CRef<CDmaBuffer> planes[kMaxPlanes];
};

/// The field that a job may start on.
enum class FieldSelection : uint8_t { First, Second, Any };

/// The pair of DMA programs of one transfer, one for each video field. This half knows the geometry; a
/// derived class knows the instruction set. It keeps the plane buffers alive.
class CGenericRiscBuilder {
public:
    static constexpr uint32_t kProgramCount = 2;

    CGenericRiscBuilder(const CGenericRiscBuilder&) = delete;
    CGenericRiscBuilder& operator=(const CGenericRiscBuilder&) = delete;
    virtual ~CGenericRiscBuilder() = default;

    /// Writes both programs; call it once. The transfer has one plane or three, with their buffers, and the
    /// divisors that it needs are not 0. False for a bad grab mode, an image that leaves its buffers, or a
    /// program that is too long.
    bool Setup(const TransferRequest& transfer, const PlaneBuffers& buffers);

    uint32_t FieldsPerImage() const { return fieldsPerImage_; }
    FieldSelection Selection() const { return selection_; }
    virtual uint32_t ProgramBusAddress(uint32_t field) const = 0;

    /// Replaces the end of a program by an interrupt and a jump, until UnlinkProgram.
    virtual void LinkProgram(uint32_t field, uint32_t targetBusAddress) = 0;
    virtual void UnlinkProgram(uint32_t field) = 0;

    /// Makes the image visible to the processor.
    void SyncDestinations();

protected:
    struct Plane {
        uint32_t lineBytes;
        uint32_t pitchBytes;
        uint32_t horizontalDivisor;
        uint32_t verticalDivisor;
    };

    /// Bytes of a plane that are contiguous on the bus.
    struct Run {
        uint32_t busAddress;
        uint32_t lengthBytes; ///< 0 when the offset is outside the buffer
    };

    CGenericRiscBuilder() = default;

    virtual bool BuildPackedProgram(uint32_t field) = 0;
    virtual bool BuildPlanarProgram(uint32_t field) = 0;

    uint32_t FieldLines() const { return fieldLines_; }
    bool SwapsChroma() const { return swapChroma_; }
    const Plane& PlaneAt(uint32_t plane) const { return planes_[plane]; }

    /// Where a line of a field starts in a plane's buffer.
    uint64_t LineOffset(uint32_t plane, uint32_t line, uint32_t field) const;
    bool LineHasChroma(uint32_t line, uint32_t field) const;
    Run LineBusAddress(uint32_t plane, uint64_t offset);

private:
    bool TakeGrabMode(GrabMode mode);
    bool TakePlanes(const TransferRequest& transfer);
    uint32_t RowFromTop(uint32_t line, uint32_t field) const;

    PlaneBuffers buffers_;
    Plane planes_[kMaxPlanes] = {};
    uint32_t fieldLines_ = 0;
    uint32_t fieldsPerImage_ = 0;
    FieldSelection selection_ = FieldSelection::Any;
    bool bottomUp_ = false;
    bool swapChroma_ = false;
};

} // namespace Bt878
