#include "Acquisition/IFGSource.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Tools/Utilities.h"
#include "binding/Surface.h"
#include "tessacq_params.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kLutPlaneCount = 4;
constexpr int kDefaultLevelCount = 256;
constexpr int kMaxDepthBits = 24;

constexpr TqParamId kWhiteBalanceStatusIds[] = {TQ_WBOStatus8839, TQ_WBOStatus8840, TQ_WBOStatus9780,
                                                TQ_WBOStatus8842};

/// The number of levels of the bit depth that a parameter holds.
int ReadLevelCount(const ObjectHandler& channel, TqParamId depthId)
{
    const int bits = ValueOr(-1, [&] { return channel.Get<int>(depthId); });
    return bits >= 0 && bits <= kMaxDepthBits ? 1 << bits : kDefaultLevelCount;
}

void StoreAndUseLut(const ObjectHandler& channel)
{
    channel.SetParam(TQ_LUT_StoreIndex, 1);
    channel.SetParam(TQ_LUT_UseIndex, 1);
}

} // namespace

void IFGSource::MemoryDeleter::operator()(void* block) const
{
    FreeMemory(block);
}

IFGSource::~IFGSource()
{
    DestroyChannel();
}

bool IFGSource::Clean()
{
    if (status_ == SourceStatus::Uninitialized)
        return true;
    DeleteLUTSurface();
    const bool cleaned = CameraSource::Clean();
    // A surface that the channel refused to give back is free now that the channel is gone.
    FreeLUTSurface();
    return cleaned;
}

bool IFGSource::AssociateCamera(CameraSourceCreationInfo& info)
{
    return RunCreationStep([&] { channel_.SetParam(TQ_CamFile, info.GetCamFile()); });
}

void IFGSource::InitParameters()
{
    if (CheckForAvailability(TQ_LUT_Contrast))
        RefreshLUT();
    ResetWBOStatus();
}

void IFGSource::ResetWBOStatus()
{
    if (!CheckForAvailability(TQ_WBO_Mode))
        return;
    Attempt([this] {
        for (const TqParamId id : kWhiteBalanceStatusIds)
            channel_.SetParam(id, 0);
    });
}

void IFGSource::OnAcquisitionFailure(Tessacq::SignalInfo&)
{
    status_ = SourceStatus::RecreateRequired;
}

void IFGSource::OnEndSourceActivity(Tessacq::SignalInfo&)
{
    ResetSourceState();
}

void IFGSource::ResetSourceState()
{
    RunCreationStep([this] { channel_.SetParam(TQ_ChannelState, TQ_ChannelState_FREE); });
}

void* IFGSource::CreatePlaneMemory(ObjectHandler& surface, int planeCount, size_t planeBytes)
{
    Buffer<char> memory;
    try {
        surface.SetObject(new Tessacq::Surface, true);
        memory.reset(static_cast<char*>(AllocateMemory(planeCount * planeBytes)));
        for (int plane = 0; plane < planeCount; ++plane) {
            surface.SetPointer(TQ_SurfaceAddr + plane, memory.get() + plane * planeBytes);
            surface.SetParam(TQ_SurfaceSize + plane, static_cast<int>(planeBytes));
        }
        return memory.release();
    } catch (const Zendrel::Exception& error) {
        SetErrorText(std::string("Error: profile surface creation failed.\n\n") + error.What());
        surface.Release();
        return nullptr;
    }
}

// ---- The lookup table ----

int IFGSource::GetLUTInputWidth() const
{
    return ReadLevelCount(channel_, TQ_LUT_InDataWidth);
}

int IFGSource::GetOutDataWidth(const std::string& kind) const
{
    if (kind == "SHC")
        return ReadLevelCount(channel_, TQ_SHC_OutDataWidth);
    if (kind == "LUT")
        return ReadLevelCount(channel_, TQ_LUT_OutDataWidth);
    return kDefaultLevelCount;
}

void IFGSource::NoLUT()
{
    Attempt([this] { channel_.SetParam(TQ_LUT_StoreIndex, 0); });
}

void IFGSource::RefreshLUT()
{
    Attempt([this] { StoreAndUseLut(channel_); });
}

void IFGSource::ResetLUT()
{
    NoLUT();
    RefreshLUT();
}

bool IFGSource::GetLUTDataPointers(int*& red, int*& green, int*& blue, int*& fourth)
{
    if (!UpdateLUTSurface())
        return false;
    red = lutData_.get();
    green = red + lutInputWidth_;
    blue = green + lutInputWidth_;
    fourth = blue + lutInputWidth_;
    return true;
}

bool IFGSource::UpdateLUTSurface()
{
    const int entryCount = GetLUTInputWidth();
    if (lutData_ && entryCount == lutInputWidth_)
        return true;

    if (lutData_)
        DeleteLUTSurface();
    // The channel may still write to a surface that it refused to give back.
    if (lutData_ || !CreateLUTSurface(entryCount) || !LendLUTSurface())
        return false;
    lutInputWidth_ = entryCount;
    return true;
}

bool IFGSource::CreateLUTSurface(int entryCount)
{
    lutData_ = CreatePlanes<int>(lutSurface_, kLutPlaneCount, entryCount);
    return lutData_ != nullptr;
}

/// Has the channel fill the surface. A failure takes the surface back and deletes it.
bool IFGSource::LendLUTSurface()
{
    if (!Attempt([this] { channel_.SetParam(TQ_LUT_Surface, *lutSurface_.GetSurface()); })) {
        FreeLUTSurface();
        return false;
    }
    if (!Attempt([this] { StoreAndUseLut(channel_); })) {
        DeleteLUTSurface();
        return false;
    }
    return true;
}

void IFGSource::DeleteLUTSurface()
{
    if (CheckForAvailability(TQ_LUT_Contrast) && Attempt([this] { channel_.SetParam(TQ_LUT_Surface, 0); }))
        FreeLUTSurface();
}

void IFGSource::FreeLUTSurface()
{
    lutSurface_.Release();
    lutData_.reset();
    lutInputWidth_ = 0;
}

} // namespace Zendrel::TessacqStudio::Acquisition
