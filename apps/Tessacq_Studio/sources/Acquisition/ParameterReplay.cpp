#include "Acquisition/ParameterReplay.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Tools/ElementNode.h"

#include <charconv>
#include <optional>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

/// The whole text must be the number, apart from white space around it.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text)
{
    constexpr char kWhiteSpace[] = " \t\r\n";
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return std::nullopt;
    const char* end = text.data() + text.find_last_not_of(kWhiteSpace) + 1;
    Number number{};
    const auto [stop, error] = std::from_chars(text.data() + first, end, number);
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

} // namespace

void ReplayParam(const xercesc::DOMElement* param, const ObjectHandler& object)
{
    std::string idText;
    Tools::ElementNode::GetAttributeValue(param, "paramid", idText);
    const auto id = ParseNumber<TqParamId>(idText);
    std::string text;
    if (!id || !Tools::ElementNode::GetTextValue(param, text))
        return;

    Tessacq_Parameter parameter(&object, *id, true, "");
    if (!parameter.UpdateValues())
        return;
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_ENUM:
    case TQ_TYPE_STRING: parameter.SetStringValue(text); break;
    case TQ_TYPE_INTEGER:
        if (const auto value = ParseNumber<int>(text))
            parameter.SetIntegerValue(*value);
        break;
    case TQ_TYPE_FLOAT:
        if (const auto value = ParseNumber<double>(text))
            parameter.SetFloatValue(*value);
        break;
    default: break;
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
