#include "CGenericRiscBuilder.h"

namespace Bt878 {
namespace {

struct GrabModeRule {
    GrabMode mode;
    uint32_t fieldsPerImage;
    FieldSelection selection;
};

constexpr GrabModeRule kGrabModes[] = {
    {GrabMode::Frame, 2, FieldSelection::Any},
    {GrabMode::Field, 1, FieldSelection::Any},
    {GrabMode::FirstField, 1, FieldSelection::First},
    {GrabMode::SecondField, 1, FieldSelection::Second},
    {GrabMode::FrameFromFirstField, 2, FieldSelection::First},
    {GrabMode::FrameFromSecondField, 2, FieldSelection::Second},
};

} // namespace

bool CGenericRiscBuilder::Setup(const TransferRequest& transfer, const PlaneBuffers& buffers)
{
    if (!TakeGrabMode(transfer.grabMode) || !TakePlanes(transfer)) {
        return false;
    }
    buffers_ = buffers;
    fieldLines_ = transfer.height / fieldsPerImage_;
    bottomUp_ = transfer.bottomUp != 0;
    swapChroma_ = transfer.swapChroma != 0;

    if (transfer.planeCount == 1) {
        return BuildPackedProgram(0) && BuildPackedProgram(1);
    }
    return BuildPlanarProgram(0) && BuildPlanarProgram(1);
}

bool CGenericRiscBuilder::TakeGrabMode(GrabMode mode)
{
    for (const GrabModeRule& rule : kGrabModes) {
        if (rule.mode == mode) {
            fieldsPerImage_ = rule.fieldsPerImage;
            selection_ = rule.selection;
            return true;
        }
    }
    return false;
}

bool CGenericRiscBuilder::TakePlanes(const TransferRequest& transfer)
{
    uint32_t fullLineBytes = 0;
    if (__builtin_mul_overflow(transfer.width, transfer.pixelBytes, &fullLineBytes)) {
        return false;
    }
    for (uint32_t plane = 0; plane < transfer.planeCount; ++plane) {
        planes_[plane] = {
            .lineBytes = fullLineBytes / transfer.horizontalDivisors[plane],
            .pitchBytes = transfer.pitchBytes[plane],
            .horizontalDivisor = transfer.horizontalDivisors[plane],
            .verticalDivisor = transfer.planeCount == 1 ? 1 : transfer.verticalDivisors[plane],
        };
    }
    return planes_[0].lineBytes != 0;
}

void CGenericRiscBuilder::SyncDestinations()
{
    for (const CRef<CDmaBuffer>& buffer : buffers_.planes) {
        if (buffer) {
            buffer->Sync();
        }
    }
}

uint32_t CGenericRiscBuilder::RowFromTop(uint32_t line, uint32_t field) const
{
    return fieldsPerImage_ == 1 ? line : 2 * line + field;
}

uint64_t CGenericRiscBuilder::LineOffset(uint32_t plane, uint32_t line, uint32_t field) const
{
    const uint32_t lastRow = fieldLines_ * fieldsPerImage_ - 1;
    const uint32_t row = bottomUp_ ? lastRow - RowFromTop(line, field) : RowFromTop(line, field);
    return uint64_t{row / planes_[plane].verticalDivisor} * planes_[plane].pitchBytes;
}

bool CGenericRiscBuilder::LineHasChroma(uint32_t line, uint32_t field) const
{
    return RowFromTop(line, field) % planes_[1].verticalDivisor == 0;
}

CGenericRiscBuilder::Run CGenericRiscBuilder::LineBusAddress(uint32_t plane, uint64_t offset)
{
    uint64_t busAddress = 0;
    uint32_t lengthBytes = 0;
    if (offset > UINT32_MAX ||
        !buffers_.planes[plane]->GetBusAddress(static_cast<uint32_t>(offset), busAddress, lengthBytes)) {
        return {};
    }
    return {static_cast<uint32_t>(busAddress), lengthBytes};
}

} // namespace Bt878
