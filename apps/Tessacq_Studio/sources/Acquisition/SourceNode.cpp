#include "Acquisition/SourceNode.h"

#include "Acquisition/ParameterChangeOrigin.h"
#include "Acquisition/SourceDocument.h"
#include "Tools/Text.h"
#include "Tools/XMLText.h"

#include <xercesc/dom/DOMException.hpp>

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

using Tools::ToWx;

template <typename Number>
std::optional<std::string> ToText(const std::optional<Number>& number)
{
    return number ? std::optional(std::to_string(*number)) : std::nullopt;
}

/// A float gets six decimals here and six digits in FormatValue; settings files hold both forms.
std::optional<std::string> ReadValue(Tessacq_Parameter& parameter)
{
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_INTEGER: return ToText(parameter.ReadIntegerValue());
    case TQ_TYPE_FLOAT: return ToText(parameter.ReadFloatValue());
    default: return parameter.ReadStringValue();
    }
}

std::string FormatValue(const ParameterUpdateInfo& info)
{
    if (info.valueType == TQ_TYPE_FLOAT)
        return (std::ostringstream() << info.floatValue).str();
    return std::to_string(info.intValue);
}

} // namespace

SourceNode::SourceNode(Element* parent, Element* source, SourceDocument* sourceDocument)
    : parent_(parent), source_(source), sourceDocument_(sourceDocument)
{
    document_ = sourceDocument->GetDOMDocument();
}

void SourceNode::SetStateToOpened()
{
    source_->setAttribute(u"state", u"opened");
}

void SourceNode::SetName(const std::string& name)
{
    source_->setAttribute(u"name", Tools::ToXml(name).c_str());
    sourceDocument_->SetModified();
}

void SourceNode::RemoveState()
{
    try {
        source_->removeAttribute(u"state");
    } catch (const xercesc::DOMException&) {
        // Loading the settings removes what is left.
    }
}

SourceNode::Element* SourceNode::FindSection(const char* name) const
{
    Element* section = nullptr;
    RetrieveElementNode(source_, section, name, 0);
    return section;
}

/// In the log only the last entry may be rewritten, since the order of the changes matters to the driver.
void SourceNode::SetParamValue(Element* container, TqParamId id, const std::string& name,
                               const std::string& value, bool lastOnly)
{
    Element* param = nullptr;
    if (lastOnly ? RetrieveLastParamNodeOnly(container, param, id) : RetrieveParamNode(container, param, id))
        SetTextValue(param, ToWx(value));
    else
        InsertParamNode(container, id, ToWx(name), ToWx(value));
}

void SourceNode::SetCollectionValue(Element* container, TqParamId id, const std::string& name,
                                    unsigned elementCount, const std::string& value, bool lastOnly)
{
    for (unsigned index = 0; index < elementCount; ++index)
        SetParamValue(container, id + index, name + "." + std::to_string(index), value, lastOnly);
}

// ---- Changes made through controls ----

void SourceNode::Update(Broadcaster* origin)
{
    if (const auto* change = static_cast<ParameterChangeOrigin*>(origin);
        change && change->GetObjectHandler()) {
        lastVectorUpdate_.clear();
        ModifyParam(change->GetObjectHandler(), change->GetParamId(), change->GetCollectionMode());
        ApplyChanges(true);
    }
    ForwardToObservers(origin);
}

void SourceNode::ForwardToObservers(Broadcaster* origin)
{
    for (size_t i = 0; i < observers_.size(); ++i) {
        Observer* observer = observers_[i];
        try {
            observer->Update(origin);
        } catch (...) {
            RemoveObserver(observer);
            return;
        }
    }
}

void SourceNode::ModifyParam(const ObjectHandler* handler, TqParamId id, bool collectionMode)
{
    Tessacq_Parameter parameter(handler, id, true, "");
    parameter.collectionMode_ = collectionMode;
    if (parameter.UpdateValues())
        pendingChanges_.push_back(parameter);
}

void SourceNode::ApplyChanges(bool overwrite)
{
    Element* config = FindSection("config");
    Element* log = FindSection("parameters");
    if (!config || !log)
        return;

    for (Tessacq_Parameter& parameter : std::exchange(pendingChanges_, {})) {
        wxString creationValue;
        if (!GetParamValue(config, parameter.paramId_, creationValue))
            RecordChange(parameter, log, true);
        else if (overwrite)
            RecordChange(parameter, config, false);
    }
    sourceDocument_->SetModified();
}

void SourceNode::RecordChange(Tessacq_Parameter& parameter, Element* container, bool lastOnly)
{
    const std::optional<std::string> value = parameter.UpdateValues() ? ReadValue(parameter) : std::nullopt;
    if (!value)
        return;

    const std::string name = parameter.GetName();
    if (parameter.collectionMode_) {
        SetCollectionValue(container, parameter.paramId_, name.substr(0, name.rfind('.')),
                           parameter.RetrieveCollectionCount(), *value, lastOnly);
    } else {
        SetParamValue(container, parameter.paramId_, name, *value, lastOnly);
    }
}

// ---- Changes described by records ----

void SourceNode::Update(const ParameterUpdateInfo& info)
{
    Element* log = FindSection("parameters");
    if (!log)
        return;

    lastVectorUpdate_.clear();
    if (info.isCollection)
        SetCollectionValue(log, info.paramId, info.paramName, info.elementCount, FormatValue(info), true);
    else
        SetParamValue(log, info.paramId, info.paramName, FormatValue(info), true);
    sourceDocument_->SetModified();
    NotifyObservers();
}

bool SourceNode::IsSameUpdate(const std::vector<ParameterUpdateInfo>& updates) const
{
    return std::ranges::all_of(updates,
                               [this](const auto& info) { return lastVectorUpdate_.contains(info.paramId); });
}

void SourceNode::Update(const std::vector<ParameterUpdateInfo>& updates)
{
    if (IsSameUpdate(updates)) {
        for (const ParameterUpdateInfo& info : updates)
            SetTextValue(lastVectorUpdate_[info.paramId], FormatValue(info));
    } else {
        lastVectorUpdate_.clear();
        Element* log = FindSection("parameters");
        if (!log)
            return;
        for (const ParameterUpdateInfo& info : updates) {
            if (Element* param = InsertParamNode(log, info.paramId, ToWx(info.paramName), FormatValue(info)))
                lastVectorUpdate_[info.paramId] = param;
        }
    }
    sourceDocument_->SetModified();
    NotifyObservers();
}

} // namespace Zendrel::TessacqStudio::Acquisition
