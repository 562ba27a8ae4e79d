#include "Acquisition/Tessacq_ParameterFactory.h"

#include "Acquisition/ObjectHandler.h"
#include "Tools/GlobalOptions.h"
#include "Tools/Utilities.h"
#include "tessacq_params.h"

#include <algorithm>
#include <string_view>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kUnclassified = 0;
/// The id of a collection's element when the driver enumerates it on its own.
constexpr TqParamId kLooseElementId = 0xFFFFC000;

/// These have property pages of their own.
constexpr std::string_view kHiddenPrefixes[] = {"LUT_", "SHC_", "WBO_"};

bool IsHidden(const TqParameterInfo& info)
{
    const std::string_view name = info.Name ? info.Name : "";
    return !Tools::GlobalOptions::PrivateUsage &&
           std::ranges::any_of(kHiddenPrefixes,
                               [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool IsCollection(const TqParameterInfo& info)
{
    return info.Type == TQ_TYPE_ENUM_COLLECTION || info.Type == TQ_TYPE_INTEGER_COLLECTION;
}

void ParameterEnumCallback(int, TqParameterInfo* info, void* records)
{
    if (!IsHidden(*info))
        static_cast<std::vector<TqParameterInfo>*>(records)->push_back(*info);
}

} // namespace

bool Tessacq_ParameterCategory::Init()
{
    params_.clear();
    return true;
}

std::vector<Tessacq_ParameterCategory> Tessacq_ParameterFactory::RetrieveAllParameters(
    const ObjectHandler* object, bool withExpert, bool withPrivate)
{
    Select(object, {}, withExpert, withPrivate);
    return SortIntoCategories();
}

std::vector<Tessacq_Parameter> Tessacq_ParameterFactory::RetrieveParametersByCategory(
    const ObjectHandler* object, unsigned category, std::vector<int> rejectList, bool withExpert,
    bool withPrivate)
{
    Select(object, std::move(rejectList), withExpert, withPrivate);
    if (category == kUnclassified) {
        const std::vector<Tessacq_ParameterCategory> categories = SortIntoCategories();
        if (categories.empty() || categories.back().categoryId_ != kUnclassified)
            return {};
        return categories.back().params_;
    }

    Tessacq_ParameterCategory selection;
    for (const TqParameterInfo& info : EnumerateRecords()) {
        if (info.Category != category)
            continue;
        for (const Tessacq_Parameter& entry : MakeEntries(info))
            selection.Add(&entry);
    }
    return std::move(selection.params_);
}

std::vector<Tessacq_Parameter> Tessacq_ParameterFactory::RetrievePrimaryParameters(
    const ObjectHandler* object)
{
    Select(object, {}, true, true);
    std::vector<Tessacq_Parameter> parameters;
    for (const TqParameterInfo& info : EnumerateRecords()) {
        if (info.Level & TQ_LEVEL_PRIMARY)
            std::ranges::copy(MakeEntries(info), std::back_inserter(parameters));
    }
    return parameters;
}

void Tessacq_ParameterFactory::Select(const ObjectHandler* object, std::vector<int> rejectList,
                                      bool withExpert, bool withPrivate)
{
    m_objectHandler = object;
    m_rejectList = std::move(rejectList);
    m_withExpert = withExpert;
    m_withPrivate = withPrivate;
}

/// The records are collected first, so that no exception of the filing passes through the driver.
std::vector<TqParameterInfo> Tessacq_ParameterFactory::EnumerateRecords() const
{
    std::vector<TqParameterInfo> records;
    m_objectHandler->EnumerateParameters(ParameterEnumCallback, &records);
    return records;
}

std::vector<Tessacq_ParameterCategory> Tessacq_ParameterFactory::ReadCategories() const
{
    const TqParameterInfo list = Tessacq_Parameter(m_objectHandler, TQ_CategoryList, true, "").paramInfo_;
    std::vector<Tessacq_ParameterCategory> categories;
    for (unsigned i = 0; i < list.EnumCount; ++i) {
        std::string name = list.EnumList[i].Name;
        ReplaceChars(name, "_", " ");
        categories.emplace_back(name, list.EnumList[i].Value);
    }
    if (m_withPrivate)
        categories.emplace_back("Unclassified parameters", kUnclassified);
    return categories;
}

std::vector<Tessacq_ParameterCategory> Tessacq_ParameterFactory::SortIntoCategories() const
{
    std::vector<Tessacq_ParameterCategory> categories = ReadCategories();
    for (const TqParameterInfo& info : EnumerateRecords()) {
        auto category = std::ranges::find(categories, static_cast<int>(info.Category),
                                          &Tessacq_ParameterCategory::categoryId_);
        if (category == categories.end()) {
            if (!m_withPrivate || IsCollection(info))
                continue;
            category = categories.end() - 1;
        }
        for (const Tessacq_Parameter& entry : MakeEntries(info))
            category->Add(&entry);
    }
    std::erase_if(categories, [](const auto& category) { return category.params_.empty(); });
    return categories;
}

Tessacq_Parameter::Availability Tessacq_ParameterFactory::AddParamOrNot(const TqParameterInfo& info) const
{
    const bool rejected = info.ID == kLooseElementId ||
                          (info.ID == TQ_BoardTopology && !HasSelectableTopology()) ||
                          std::ranges::count(m_rejectList, static_cast<int>(info.ID)) > 0 ||
                          !IsLevelShown(info.Level & TQ_LEVEL_MASK);
    return rejected ? Tessacq_Parameter::Unavailable : Tessacq_Parameter::CheckFilter(&info);
}

bool Tessacq_ParameterFactory::IsLevelShown(unsigned level) const
{
    return level == TQ_LEVEL_SELECT || level == TQ_LEVEL_ADJUST ||
           (level == TQ_LEVEL_EXPERT && m_withExpert) || (level == TQ_LEVEL_PRIVATE && m_withPrivate);
}

bool Tessacq_ParameterFactory::HasSelectableTopology() const
{
    Tessacq_Parameter topology(m_objectHandler, TQ_BoardTopology, true, "");
    return topology.UpdateValues() && topology.ReadStringValue().value_or("UNIFORM") != "UNIFORM";
}

std::vector<Tessacq_Parameter> Tessacq_ParameterFactory::MakeEntries(const TqParameterInfo& info) const
{
    switch (AddParamOrNot(info)) {
    case Tessacq_Parameter::Available: return {Tessacq_Parameter(m_objectHandler, &info, true, "")};
    case Tessacq_Parameter::AvailableByElement: return MakeElements(info);
    default: return {};
    }
}

std::vector<Tessacq_Parameter> Tessacq_ParameterFactory::MakeElements(const TqParameterInfo& collection) const
{
    std::vector<Tessacq_Parameter> elements;
    for (unsigned index = 0; index <= TQ_PARAM_ELEMENT_MASK; ++index) {
        const std::string label = std::string(collection.Name) + ":" + std::to_string(index);
        Tessacq_Parameter element(m_objectHandler, &collection, true, label);
        element.paramId_ = collection.ID + index;
        if (!element.UpdateInformation())
            break;
        element.paramInfo_.ID = element.paramId_;
        if (element.CheckFilter() != Tessacq_Parameter::Unavailable)
            elements.push_back(element);
    }
    return elements;
}

} // namespace Zendrel::TessacqStudio::Acquisition
