#include "Acquisition/TintaraSource.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SectionLock.h"
#include "Tools/Utilities.h"
#include "binding/Callback.h"
#include "binding/Surface.h"
#include "portability/Event.h"
#include "tessacq_params.h"

#include <algorithm>
#include <cstdint>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kPlaneCount = 3;
constexpr int kMaxCalibrationLines = 300;
constexpr unsigned long kCalibrationTimeoutMs = 10'000;
constexpr double kLevelScale = 1.0 / 256;
constexpr double kHighestUnsaturatedLevel = 254;

/// The sum over all lines of each of the first `byteCount` bytes of a line.
std::vector<uint32_t> SumLines(const uint8_t* page, size_t lineBytes, int lineCount, size_t byteCount)
{
    std::vector<uint32_t> sums(byteCount);
    for (int line = 0; line < lineCount; ++line, page += lineBytes) {
        for (size_t i = 0; i < byteCount; ++i)
            sums[i] += page[i];
    }
    return sums;
}

/// Whether `lineCount` lines of `lineBytes` each, `pitchBytes` apart, lie within `surfaceBytes`.
bool LinesFit(size_t surfaceBytes, size_t pitchBytes, size_t lineBytes, int lineCount)
{
    if (pitchBytes < lineBytes || surfaceBytes < lineBytes)
        return false;
    return pitchBytes == 0 || (surfaceBytes - lineBytes) / pitchBytes >= static_cast<size_t>(lineCount - 1);
}

} // namespace

TintaraSource::~TintaraSource()
{
    DestroyChannel();
}

bool TintaraSource::Init(CameraSourceCreationInfo& info)
{
    if (!IFGSource::Init(info))
        return false;

    const int width = std::max(GetWidth(), 0);
    profileWidth_ = 0;
    if (!CreateProfileSurface(lightProfileSurface_, lightProfile_, width) ||
        !CreateProfileSurface(darkProfileSurface_, darkProfile_, width))
        return false;
    profileWidth_ = width;

    StoreAndUseSHC(false);
    ResetBackground(true);
    ResetBackground(false);
    return true;
}

bool TintaraSource::Clean()
{
    if (status_ == SourceStatus::Uninitialized)
        return true;

    // The channel goes first, since it reads the profiles for every line.
    const bool cleaned = IFGSource::Clean();
    lightProfileSurface_.Release();
    darkProfileSurface_.Release();
    lightProfile_.reset();
    darkProfile_.reset();
    profileWidth_ = 0;
    return cleaned;
}

void TintaraSource::InitParameters()
{
    if (IsCalibrating())
        NoLUT();
    else
        RefreshLUT();
}

// ---- The profiles ----

bool TintaraSource::CreateProfileSurface(ObjectHandler& handler, Buffer<float>& buffer, int width)
{
    buffer = CreatePlanes<float>(handler, kPlaneCount, width);
    return buffer != nullptr;
}

float* TintaraSource::Profile(bool light) const
{
    return (light ? lightProfile_ : darkProfile_).get();
}

void TintaraSource::ResetBackground(bool light)
{
    ResetBackgroundValues(Profile(light), light ? 1.0 : 0.0);
}

void TintaraSource::ResetBackgroundValues(float* profile, double value) const
{
    std::fill_n(profile, kPlaneCount * profileWidth_, static_cast<float>(value));
}

bool TintaraSource::GetBufferPointers(float*& red, float*& green, float*& blue, bool light)
{
    red = Profile(light);
    green = red + profileWidth_;
    blue = green + profileWidth_;
    return true;
}

bool TintaraSource::StoreAndUseSHC(bool use)
{
    return Attempt([&] {
        if (use) {
            channel_.SetParam(TQ_SHC_LightBackground, *lightProfileSurface_.GetSurface());
            channel_.SetParam(TQ_SHC_DarkBackground, *darkProfileSurface_.GetSurface());
            channel_.SetParam(TQ_SHC_StoreIndex, 1);
        }
        channel_.SetParam(TQ_SHC_UseIndex, use ? 1 : 0);
    });
}

bool TintaraSource::IsSHCSupported() const
{
    return ValueOr(false, [this] { return channel_.Get<int>(TQ_ColorFormat) == TQ_ColorFormat_RGB24; });
}

// ---- Calibration ----

TintaraSource::CalibrationResult TintaraSource::BuildBackground(bool light)
{
    if (!lightProfile_ || !darkProfile_)
        return CalibrationFailed;

    // Left pending, the end of the previous run would pass for the end of the calibration.
    SetIdle();
    WaitForEndOfActivity();

    BeginCalibration(light);
    if (!SetActive())
        return FailCalibration("Set Active has failed !");
    Attempt([this] { channel_.SetParam(TQ_SoftwareTrigger, 1); });

    if (!WaitForCalibration() || !profileDone_) {
        SetIdle();
        return FailCalibration("Timeout condition occurred while building background !");
    }
    if (saturated_.exchange(false)) {
        SetErrorText("Saturation detected !");
        return CalibrationSaturated;
    }
    return CalibrationDone;
}

void TintaraSource::BeginCalibration(bool light)
{
    const SectionLock lock(criticalSection_);
    PrepareForCalibration();
    ResetBackground(light);
    profileDone_ = false;
    saturated_ = false;
    buildingLight_ = light;
    buildingDark_ = !light;
}

bool TintaraSource::WaitForCalibration()
{
    notify_ = false;
    const int outcome = WaitForSingleEvent(event_, kCalibrationTimeoutMs);
    notify_ = true;
    return outcome == Portability::kWaitSignalled;
}

/// Either thread may be the first to get here.
void TintaraSource::EndCalibration()
{
    const SectionLock lock(criticalSection_);
    if (!IsCalibrating())
        return;
    ResetForNormalUse();
    buildingLight_ = false;
    buildingDark_ = false;
}

TintaraSource::CalibrationResult TintaraSource::FailCalibration(const std::string& reason)
{
    EndCalibration();
    SetErrorText(reason);
    return CalibrationFailed;
}

bool TintaraSource::IsPageMode() const
{
    return cmp_nocase(channel_.Get<std::string>(TQ_ScanMode), "PAGE") == 0;
}

void TintaraSource::PrepareForCalibration()
{
    CalibrationParams& saved = calibrationParams_;
    saved = {};
    Attempt([&] {
        const bool pageMode = IsPageMode();
        const TqParamId sequenceLengthId = pageMode ? TQ_Setting3408 : TQ_LinesToAcquire;
        saved.savedSetting3406 = channel_.Get<int>(TQ_Setting3406);
        saved.savedSequenceLength = channel_.Get<int>(sequenceLengthId);
        saved.savedLinesPerPage = channel_.Get<int>(TQ_LinesPerPage);
        saved.savedTrigMode = channel_.Get<int>(TQ_TrigMode);
        saved.savedSetting2916 = channel_.Get<int>(TQ_Setting2916);

        const int lineCount = std::min(*saved.savedLinesPerPage, kMaxCalibrationLines);
        channel_.SetParam(TQ_Setting3406, 1);
        channel_.SetParam(TQ_LinesPerPage, lineCount);
        channel_.SetParam(TQ_TrigMode, TQ_TrigMode_SOFT);
        channel_.SetParam(TQ_Setting2916, 1);
        channel_.SetParam(sequenceLengthId, pageMode ? 1 : lineCount);
        channel_.SetParam(TQ_SHC_UseIndex, 0);
    });
}

void TintaraSource::ResetForNormalUse()
{
    const auto restore = [this](TqParamId id, const std::optional<int>& value) {
        if (value)
            channel_.SetParam(id, *value);
    };
    Attempt([&] {
        const TqParamId sequenceLengthId = IsPageMode() ? TQ_Setting3408 : TQ_LinesToAcquire;
        restore(TQ_Setting3406, calibrationParams_.savedSetting3406);
        restore(TQ_LinesPerPage, calibrationParams_.savedLinesPerPage);
        restore(TQ_TrigMode, calibrationParams_.savedTrigMode);
        restore(TQ_Setting2916, calibrationParams_.savedSetting2916);
        restore(sequenceLengthId, calibrationParams_.savedSequenceLength);
    });
}

void TintaraSource::OnSignalProcessing(Tessacq::SignalInfo& info)
{
    if (IsCalibrating()) {
        if (profileDone_)
            return;
        // A page that cannot be read leaves the job to the next one.
        Attempt([&] { MeasureProfile(ObjectHandler(info.Surface, false)); });
    }
    IFGSource::OnSignalProcessing(info);
}

void TintaraSource::MeasureProfile(const ObjectHandler& surface)
{
    const size_t width = std::max(channel_.Get<int>(TQ_ImageWidth_Px), 0);
    const int lineCount = channel_.Get<int>(TQ_ImageHeight_Ln);
    const auto* page = static_cast<const uint8_t*>(surface.Get<void*>(TQ_SurfaceAddr));
    if (lineCount <= 0 || !page)
        return;
    // The channel's size may have changed since the surface was filled: read only what it holds.
    const size_t lineBytes = kPlaneCount * width;
    const auto pitchBytes = static_cast<size_t>(std::max(surface.Get<int>(TQ_SurfacePitch), 0));
    const auto surfaceBytes = static_cast<size_t>(std::max(surface.Get<int>(TQ_SurfaceSize), 0));
    if (!LinesFit(surfaceBytes, pitchBytes, lineBytes, lineCount))
        return;

    const bool light = buildingLight_;
    const size_t columnCount = std::min<size_t>(width, profileWidth_);
    const std::vector<uint32_t> sums = SumLines(page, pitchBytes, lineCount, kPlaneCount * columnCount);
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        float* values = Profile(light) + plane * profileWidth_;
        const int byteInPixel = kPlaneCount - 1 - plane; // pixels lie as blue, green, red
        for (size_t x = 0; x < columnCount; ++x) {
            const double average = static_cast<double>(sums[kPlaneCount * x + byteInPixel]) / lineCount;
            values[x] = static_cast<float>(average * kLevelScale);
            if (light && average > kHighestUnsaturatedLevel)
                saturated_ = true;
        }
    }
    profileDone_ = true;
}

void TintaraSource::OnEndSourceActivity(Tessacq::SignalInfo& info)
{
    IFGSource::OnEndSourceActivity(info);
    EndCalibration();
}

} // namespace Zendrel::TessacqStudio::Acquisition
