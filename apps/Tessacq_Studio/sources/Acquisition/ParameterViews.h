// What the studio knows by heart about some parameters, to choose and set up their controls.
#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

class Tessacq_Parameter;

/// Says whether a parameter is shown as a check box, and what its two states mean.
struct BooleanParameterInfo {
    /// Binds the view to its parameter and answers `isBoolean_`.
    bool Init(Tessacq_Parameter* parameter);
    /// Reads the driver. Any value but `trueValue_` counts as unchecked.
    bool GetValue() const;

    /// For a check box that has no label of its own.
    std::string caption_;
    int trueValue_ = 1;
    int falseValue_ = 0;
    Tessacq_Parameter* parameter_ = nullptr;
    bool isBoolean_ = false;
};

/// The range and step of a float parameter, which the driver does not describe.
struct FloatParameterInfo {
    /// Binds the view to its parameter and answers `presetRange_`.
    bool Init(Tessacq_Parameter* parameter);

    double max_ = 1.0;
    double min_ = -1.0;
    double increment_ = 0.1f;
    Tessacq_Parameter* parameter_ = nullptr;
    /// Without it the three numbers are only defaults, and the value is edited as text.
    bool presetRange_ = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition
