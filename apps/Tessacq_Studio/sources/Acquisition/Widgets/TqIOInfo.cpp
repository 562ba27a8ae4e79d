#include "Acquisition/Widgets/TqIOInfo.h"

#include "Tools/Text.h"
#include "Tools/Utilities.h"
#include "binding/BoardList.h"
#include "binding/Exception.h"

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

/// The ids of one side's collections.
struct SideIds {
    TqParamId pinName;
    TqParamId function;
    TqParamId state;
    /// A line of this function has no use on this side.
    int unusedFunction;
    /// Bit f is set when a line of function f may be configured.
    unsigned writableFunctions;
    unsigned highestWritableFunction;
};

constexpr SideIds kInputIds{TQ_InputPinName, TQ_InputFunction, TQ_InputState, 9, 0x8006u, 15};
constexpr SideIds kOutputIds{TQ_OutputPinName, TQ_OutputFunction, TQ_OutputState, 14, 0x18006u, 16};

const SideIds& Side(bool isInput)
{
    return isInput ? kInputIds : kOutputIds;
}

} // namespace

TqConnectorInfo::TqConnectorInfo(const wxString& connectorName, bool input, const ObjectHandler* owner)
    : name(Tools::FromWx(connectorName)), isInput(input), handler(owner)
{
}

std::string TqConnectorInfo::GetCollectionValue(TqParamId baseId, int line) const
{
    std::string value;
    try {
        handler->GetParam(baseId + line, value);
    } catch (const Tessacq::Exception&) {
        return {};
    }
    return value;
}

std::string TqConnectorInfo::GetPinName(int line) const
{
    return GetCollectionValue(Side(isInput).pinName, line);
}

std::string TqConnectorInfo::GetFunction(int line) const
{
    return GetCollectionValue(Side(isInput).function, line);
}

std::string TqConnectorInfo::GetState(int line) const
{
    return GetCollectionValue(Side(isInput).state, line);
}

bool TqConnectorInfo::IsInput(int line) const
{
    return isInput && GetFunction(line) != "OUTPUT";
}

bool TqConnectorInfo::IsOutput(int line) const
{
    return !isInput && GetFunction(line) != "INPUT";
}

bool TqConnectorInfo::IsReadOnly(int line) const
{
    const SideIds& side = Side(isInput);
    int function = 0;
    try {
        handler->GetParam(side.function + line, function);
    } catch (const Tessacq::Exception&) {
        return true;
    }
    const auto bit = static_cast<unsigned>(function);
    return bit > side.highestWritableFunction || (side.writableFunctions & (1u << bit)) == 0;
}

TqIOInfo::TqIOInfo(int driverIndex, bool input)
    : ObjectHandler(Tessacq::Boards.GetBoardByDriverIndex(driverIndex), false), isInput(input)
{
    RebuildConnectorInfo();
}

void TqIOInfo::RebuildConnectorInfo()
{
    connectors_.clear();
    const SideIds& side = Side(isInput);
    // The collections have no count of their own: the first element that the driver refuses ends them.
    for (int line = 1;; ++line) {
        std::string pinName;
        int function = 0;
        try {
            GetParam(side.pinName + line, pinName);
            GetParam(side.function + line, function);
        } catch (const Tessacq::Exception&) {
            return;
        }
        if (!pinName.empty() && function != side.unusedFunction)
            InsertIndexInArray(line);
    }
}

void TqIOInfo::InsertIndexInArray(int line)
{
    std::string connectorName;
    try {
        GetParam(TQ_ConnectorName + line, connectorName);
    } catch (const Tessacq::Exception&) {
        return;
    }
    for (const auto& connector : connectors_) {
        if (::cmp_nocase(connector->name, connectorName) == 0) {
            connector->Add(line);
            return;
        }
    }
    auto connector = std::make_unique<TqConnectorInfo>(Tools::ToWx(connectorName), isInput, this);
    connector->Add(line);
    connectors_.push_back(std::move(connector));
}

bool TqIOInfo::IsCameraLinkEventSignalingAvailable() const
{
    try {
        int value = 0;
        GetParam(TQ_SetSignal + 1, value);
        return true;
    } catch (const Tessacq::Exception&) {
        return false;
    }
}

} // namespace Zendrel::TessacqStudio::Acquisition
