#include "api/parameters/Collection.h"

namespace Driver {

TqStatus CCollection::Get(CValue& value, uint32_t element) const
{
    return element < GetCount() ? Element(element).Get(value) : TQ_OUT_OF_BOUND;
}

TqStatus CCollection::Assign(const CValue& value, uint32_t element)
{
    return element < GetCount() ? const_cast<CParameter&>(Element(element)).Assign(value) : TQ_OUT_OF_BOUND;
}

void CCollection::Describe(TqParameterInfo& info, bool asElement) const
{
    Element(0).Describe(info, asElement);
    if (asElement)
        return;
    switch (info.Type) {
    case TQ_TYPE_INTEGER: info.Type = TQ_TYPE_INTEGER_COLLECTION; break;
    case TQ_TYPE_ENUM: info.Type = TQ_TYPE_ENUM_COLLECTION; break;
    case TQ_TYPE_FLOAT: info.Type = TQ_TYPE_FLOAT_COLLECTION; break;
    default: info.Type = TQ_TYPE_STRING_COLLECTION;
    }
}

EnumItems CCollection::GetItems(uint32_t element) const
{
    return element < GetCount() ? Element(element).GetItems(0) : EnumItems{};
}

} // namespace Driver
