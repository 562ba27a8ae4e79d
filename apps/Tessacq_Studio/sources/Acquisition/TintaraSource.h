#pragma once

#include "Acquisition/IFGSource.h"

#include <optional>

namespace Zendrel::TessacqStudio::Acquisition {

/// A colour line-scan camera with shading correction.
///
/// The correction needs a dark and a light profile: for red, green and blue in turn, the mean level
/// of each column divided by 256. They are measured here, each from one page, and lent to the channel.
class TintaraSource : public IFGSource {
public:
    /// The results of BuildBackground.
    enum CalibrationResult : int { CalibrationDone = 0, CalibrationFailed = 1, CalibrationSaturated = 2 };

    using IFGSource::IFGSource;
    ~TintaraSource() override;

    bool Init(CameraSourceCreationInfo& info) override;
    bool Clean() override;

    /// Measures the light or the dark profile, and leaves the correction off. Blocks for up to ten
    /// seconds; do not hold the critical section. A saturated profile is kept.
    CalibrationResult BuildBackground(bool light);
    /// Makes a profile neutral.
    void ResetBackground(bool light);
    /// The planes of a profile, GetProfileWidth() values each, valid until Clean. Always answers true.
    bool GetBufferPointers(float*& red, float*& green, float*& blue, bool light);
    /// The source's width at the time of Init.
    int GetProfileWidth() const { return profileWidth_; }

    /// Switches the correction on, with the profiles as they are now, or off.
    bool StoreAndUseSHC(bool use);
    /// Whether the colour format allows the correction.
    bool IsSHCSupported() const;

protected:
    void OnSignalProcessing(Tessacq::SignalInfo& info) override;
    void OnEndSourceActivity(Tessacq::SignalInfo& info) override;
    void InitParameters() override;

private:
    /// The user's settings during a calibration; those that could not be read are absent.
    struct CalibrationParams {
        std::optional<int> savedSetting3406;
        std::optional<int> savedSequenceLength;
        std::optional<int> savedLinesPerPage;
        std::optional<int> savedTrigMode;
        std::optional<int> savedSetting2916;
    };

    bool CreateProfileSurface(ObjectHandler& handler, Buffer<float>& buffer, int width);
    void ResetBackgroundValues(float* profile, double value) const;
    float* Profile(bool light) const;

    bool IsCalibrating() const { return buildingLight_ || buildingDark_; }
    void BeginCalibration(bool light);
    bool WaitForCalibration();
    void EndCalibration();
    CalibrationResult FailCalibration(const std::string& reason);
    bool IsPageMode() const;
    void PrepareForCalibration();
    void ResetForNormalUse();
    void MeasureProfile(const ObjectHandler& surface);

    // Each buffer is declared before its surface, so that it is freed after it.
    Buffer<float> lightProfile_;
    Buffer<float> darkProfile_;
    ObjectHandler lightProfileSurface_;
    ObjectHandler darkProfileSurface_;
    int profileWidth_ = 0;

    std::atomic<bool> buildingLight_ = false;
    std::atomic<bool> buildingDark_ = false;
    std::atomic<bool> profileDone_ = false;
    std::atomic<bool> saturated_ = false;
    CalibrationParams calibrationParams_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
