// What a camera source can tell about its channel and its current image.
#include "Acquisition/CameraSource.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SectionLock.h"
#include "Acquisition/Tessacq_ParameterFactory.h"
#include "tessacq_params.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kCfaDecodingOff = 1;
/// The channel measures its rate over a second.
constexpr std::chrono::duration<double> kRateWindow = std::chrono::seconds(1);
/// Frames that are this many of their periods late have stopped.
constexpr double kStoppedAfterPeriods = 2;

std::string FormatTimeStamp(unsigned long long sinceEpochUs, bool forFileName)
{
    const auto seconds = static_cast<time_t>(sinceEpochUs / 1'000'000);
    const auto milliseconds = static_cast<int>(sinceEpochUs / 1000 % 1000);
    tm time{};
    if (!localtime_r(&seconds, &time))
        return {};

    char text[80];
    if (forFileName) {
        snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1,
                 time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    } else {
        snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.tm_hour, time.tm_min, time.tm_sec,
                 milliseconds);
    }
    return text;
}

/// A parameter that the channel lacks reads as 0.
int ReadIfSupported(const ObjectHandler& channel, TqParamId id)
{
    return channel.IsSupported(id) ? channel.Get<int>(id) : 0;
}

} // namespace

int CameraSource::GetWidth()
{
    return ValueOr(0, [this] { return channel_.Get<int>(TQ_ImageWidth_Px); });
}

int CameraSource::GetHeight()
{
    return ValueOr(0, [this] { return channel_.Get<int>(TQ_ImageHeight_Ln); });
}

SurfaceInfo CameraSource::RetrieveSurfaceInfo()
{
    SurfaceInfo info;
    const bool complete = Attempt([&] {
        ReadColorFormat(info);
        ReadGeometry(info);
    });
    const std::pair size(info.width_, info.height_);
    if (!complete || size != currentSize_)
        FreeCurrentSurface();
    currentSize_ = size;
    return info;
}

void CameraSource::ReadColorFormat(SurfaceInfo& info)
{
    channel_.GetParam(TQ_ColorFormat, info.colorFormat_);
    if (info.colorFormat_ != currentColorFormat_) {
        currentColorFormat_ = info.colorFormat_;
        FreeCurrentSurface();
    }
    if (channel_.IsSupported(TQ_CfaPattern)) {
        channel_.GetParam(TQ_CfaPattern, info.cfaPattern_);
        info.cfaLuminanceOnly_ = channel_.Get<int>(TQ_CfaDecoding) == kCfaDecodingOff;
    }
}

void CameraSource::ReadGeometry(SurfaceInfo& info) const
{
    channel_.GetParam(TQ_ImageWidth_Px, info.width_);
    channel_.GetParam(TQ_ImageHeight_Ln, info.height_);
    if (channel_.IsSupported(TQ_WindowSizeX_Px) && info.width_ != 0)
        info.decimationX_ = channel_.Get<int>(TQ_WindowSizeX_Px) / info.width_;

    info.flipX_ = ReadIfSupported(channel_, TQ_HorizontalMirror) == TQ_ImageFlipY_ON;
    info.flipY_ = ReadIfSupported(channel_, TQ_VerticalMirror) == TQ_ImageFlipY_ON;
    info.regionFlag_ = ReadIfSupported(channel_, TQ_RegionMode) == TQ_WindowMode_MANUAL;
    info.windowOrgX_ = ReadIfSupported(channel_, TQ_WindowOrgX_Px);
    info.windowOrgY_ = ReadIfSupported(channel_, TQ_WindowOrgY_Ln);
    info.windowSizeX_ = ReadIfSupported(channel_, TQ_WindowSizeX_Px);
    info.windowSizeY_ = ReadIfSupported(channel_, TQ_WindowSizeY_Ln);
}

std::string CameraSource::GetTimeStamp(bool forFileName) const
{
    const SectionLock lock(criticalSection_);
    if (!currentSurface_.IsObjectAvailable() || status_ != SourceStatus::OK)
        return {};
    return ValueOr(std::string(), [&] {
        return FormatTimeStamp(currentSurface_.Get<unsigned long long>(TQ_TimeStamp_us), forFileName);
    });
}

double CameraSource::GetFrameRate() const
{
    const double measuredHz = ValueOr(0.0, [this] { return channel_.Get<double>(TQ_FrameRate_Hz); });
    // The channel keeps its last measure after the frames stop, and into the next run.
    const auto lastFrameAt = lastFrameAt_.load();
    if (lastFrameAt == std::chrono::steady_clock::time_point() || measuredHz <= 0)
        return 0;
    const std::chrono::duration<double> sinceLastFrame = std::chrono::steady_clock::now() - lastFrameAt;
    const bool stopped =
        sinceLastFrame > kRateWindow && sinceLastFrame.count() * measuredHz > kStoppedAfterPeriods;
    return stopped ? 0 : measuredHz;
}

bool CameraSource::IsSoftTrigEnabled() const
{
    if (!IsActive())
        return false;
    // A channel without NextTrigMode keeps its TrigMode for every frame of a sequence.
    if (!inSequence_ || !CheckForAvailability(TQ_NextTrigMode))
        return CheckTrigMode();
    return ValueOr(false, [this] {
        const int mode = channel_.Get<int>(TQ_NextTrigMode);
        if (mode == TQ_NextTrigMode_SAME)
            return CheckTrigMode();
        return mode == TQ_NextTrigMode_SOFT || mode == TQ_NextTrigMode_COMBINED;
    });
}

bool CameraSource::CheckTrigMode() const
{
    return ValueOr(false, [this] {
        const int mode = channel_.Get<int>(TQ_TrigMode);
        return mode == TQ_TrigMode_SOFT || mode == TQ_TrigMode_COMBINED;
    });
}

void CameraSource::GenerateTrigger()
{
    if (IsSoftTrigEnabled())
        Attempt([this] { channel_.SetParam(TQ_SoftwareTrigger, 1); });
}

bool CameraSource::CheckForAvailability(TqParamId id) const
{
    return status_ != SourceStatus::Uninitialized && Attempt([&] { channel_.Get<int>(id); });
}

bool CameraSource::IsWBOOk() const
{
    return !CheckForAvailability(TQ_WBO_Mode) ||
           ValueOr(false, [this] { return channel_.Get<int>(TQ_WBO_Status) == TQ_WBO_Status_OK; });
}

bool CameraSource::HasWBORoi() const
{
    return CheckForAvailability(TQ_WBO_Mode) && ValueOr(false, [this] {
               const int mode = channel_.Get<int>(TQ_WBO_Mode);
               return mode == TQ_WBO_Mode_CONTINUOUS || mode == TQ_WBO_Mode_ONCE;
           });
}

std::vector<Tessacq_Parameter>* CameraSource::RetrievePrimarySettings()
{
    primarySettings_.clear();
    primarySettings_ = Tessacq_ParameterFactory().RetrievePrimaryParameters(&channel_);
    return &primarySettings_;
}

} // namespace Zendrel::TessacqStudio::Acquisition
