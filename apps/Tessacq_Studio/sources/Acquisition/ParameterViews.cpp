#include "Acquisition/ParameterViews.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "tessacq_params.h"

#include <cassert>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

struct CheckBox {
    TqParamId firstId;
    unsigned elementCount;
    int trueValue;
    int falseValue;
    const char* caption;
};

constexpr CheckBox kCheckBoxes[] = {
    {TQ_ClusterMode, 1, 1, 2, "AUTO"}, {TQ_VerticalMirror, 1, 2, 1, ""}, {TQ_HorizontalMirror, 1, 2, 1, ""},
    {TQ_Switch2481, 1, 1, 2, ""},      {TQ_Switch2482, 1, 1, 2, ""},     {TQ_Switch2485, 1, 1, 2, ""},
    {TQ_LUT_Negative, 4, 1, 2, ""},    {TQ_Switch3024, 1, 2, 1, ""},
};

struct FloatRange {
    TqParamId firstId;
    unsigned elementCount;
    double min;
    double max;
    float increment;
};

constexpr FloatRange kFloatRanges[] = {
    {TQ_SHC_Dark, 3, -10, 10, 0.1f},        {TQ_SHC_Light, 3, -10, 10, 0.1f},
    {TQ_LUT_Contrast, 4, 0, 2, 0.02f},      {TQ_LUT_Brightness, 4, -1, 1, 0.02f},
    {TQ_LUT_Visibility, 4, 0, 1, 0.01f},    {TQ_LUT_Emphasis, 4, -1, 1, 0.02f},
    {TQ_LUT_SlicingLevel, 4, 0, 1, 0.01f},  {TQ_LUT_SlicingBand, 4, 0, 1, 0.01f},
    {TQ_LUT_LightResponse, 4, 0, 1, 0.01f}, {TQ_LUT_BandResponse, 4, 0, 1, 0.01f},
    {TQ_LUT_DarkResponse, 4, 0, 1, 0.01f},
};

template <typename Row, size_t Count>
const Row* FindRow(const Row (&table)[Count], TqParamId id)
{
    for (const Row& row : table) {
        if (id >= row.firstId && id < row.firstId + row.elementCount)
            return &row;
    }
    return nullptr;
}

} // namespace

bool BooleanParameterInfo::Init(Tessacq_Parameter* parameter)
{
    if (const CheckBox* row = FindRow(kCheckBoxes, parameter->paramId_))
        *this = {row->caption, row->trueValue, row->falseValue, parameter, true};
    else
        *this = {.caption_ = "Enable", .parameter_ = parameter};
    return isBoolean_;
}

bool BooleanParameterInfo::GetValue() const
{
    assert(parameter_);
    return parameter_->GetIntegerValue() == trueValue_;
}

bool FloatParameterInfo::Init(Tessacq_Parameter* parameter)
{
    if (const FloatRange* row = FindRow(kFloatRanges, parameter->paramId_))
        *this = {row->max, row->min, row->increment, parameter, true};
    else
        *this = {.parameter_ = parameter};
    return presetRange_;
}

} // namespace Zendrel::TessacqStudio::Acquisition
