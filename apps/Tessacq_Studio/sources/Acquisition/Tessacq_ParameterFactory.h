#pragma once

#include "Acquisition/Tessacq_Parameter.h"

#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// A named group of parameters, ordered by level and name.
struct Tessacq_ParameterCategory {
    Tessacq_ParameterCategory() = default;
    Tessacq_ParameterCategory(std::string name, int id) : categoryId_(id), categoryName_(std::move(name)) {}

    /// Inserts a copy.
    void Add(const Tessacq_Parameter* parameter)
    {
        Tessacq_Parameter::InsertParamInArray(parameter, &params_);
    }
    /// Empties the category. Always answers true.
    bool Init();

    std::vector<Tessacq_Parameter> params_;
    /// The driver's number; 0 for the parameters of no category.
    int categoryId_ = 0;
    std::string categoryName_;
};

/// Lists the parameters of a driver object that a user may see, a collection element by element.
///
/// The parameters refer to `object`, which must outlive them. A failed enumeration throws.
class Tessacq_ParameterFactory {
public:
    /// The categories that are not empty, in the driver's order. With `withPrivate` a last one takes
    /// the parameters that belong to none.
    std::vector<Tessacq_ParameterCategory> RetrieveAllParameters(const ObjectHandler* object, bool withExpert,
                                                                 bool withPrivate);
    /// One category, ordered by level and name, without the ids of `rejectList`.
    std::vector<Tessacq_Parameter> RetrieveParametersByCategory(const ObjectHandler* object,
                                                                unsigned category,
                                                                std::vector<int> rejectList, bool withExpert,
                                                                bool withPrivate);
    /// The primary parameters of every level, in the driver's order.
    std::vector<Tessacq_Parameter> RetrievePrimaryParameters(const ObjectHandler* object);

private:
    void Select(const ObjectHandler* object, std::vector<int> rejectList, bool withExpert, bool withPrivate);
    std::vector<TqParameterInfo> EnumerateRecords() const;
    std::vector<Tessacq_ParameterCategory> ReadCategories() const;
    std::vector<Tessacq_ParameterCategory> SortIntoCategories() const;

    Tessacq_Parameter::Availability AddParamOrNot(const TqParameterInfo& info) const;
    bool IsLevelShown(unsigned level) const;
    bool HasSelectableTopology() const;
    /// What the user sees of a record: nothing, the parameter or its elements.
    std::vector<Tessacq_Parameter> MakeEntries(const TqParameterInfo& info) const;
    std::vector<Tessacq_Parameter> MakeElements(const TqParameterInfo& collection) const;

    const ObjectHandler* m_objectHandler = nullptr;
    std::vector<int> m_rejectList;
    bool m_withExpert = false;
    bool m_withPrivate = false;
};

} // namespace Zendrel::TessacqStudio::Acquisition
