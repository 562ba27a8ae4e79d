#include "core/RoiExtentVector.h"

#include "core/GenericROI.h"

using ExtentList = Zendrel::GenericRoiExtentBroadcastingVector;

namespace Zendrel {

ExtentList::GenericRoiExtentBroadcastingVector(const ExtentList& other) : ListenerSet(), IListener()
{
    InternalCopyTo(other);
}

ExtentList& ExtentList::operator=(const ExtentList& other)
{
    InternalCopyTo(other);
    Broadcast();
    return *this;
}

ExtentList::~GenericRoiExtentBroadcastingVector()
{
    Clear();
}

void ExtentList::InternalCopyTo(const ExtentList& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& item : other.items_)
        items_.Add(std::make_unique<Item>(*item));
}

bool ExtentList::operator==(const ExtentList& other) const
{
    return std::equal(items_.begin(), items_.end(), other.items_.begin(), other.items_.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

int ExtentList::Find(const Extent& extent) const
{
    for (int index = 0; index < NbItems(); ++index) {
        if (ItemAt(index) == extent)
            return index;
    }
    return -1;
}

void ExtentList::AddOnce(const Extent& extent)
{
    if (Contains(extent))
        return;
    Add(extent);
    Broadcast();
}

ExtentList& ExtentList::operator+=(const Extent& extent)
{
    Add(extent);
    return *this;
}

ExtentList& ExtentList::operator+=(const ZGenericROI& roi)
{
    return *this += roi.GetExtent();
}

void ExtentList::InsertItem(const Extent& extent, int index)
{
    items_.Insert(std::make_unique<Item>(extent), index);
    Broadcast();
}

void ExtentList::Remove(int index)
{
    items_.Remove(index);
    Broadcast();
}

void ExtentList::Remove(const Extent& extent)
{
    if (const int index = Find(extent); index >= 0)
        Remove(index);
}

void ExtentList::SetSize(int capacity)
{
    const bool dropsItems = capacity < NbItems();
    items_.SetSize(capacity);
    if (dropsItems)
        Broadcast();
}

} // namespace Zendrel

namespace {

template <class Operation>
Z_ERRORS CallAndTakeError(Operation operation)
{
    try {
        operation();
    } catch (...) {
        return Z_ERROR_INTERNAL;
    }
    const Z_ERRORS code = ZGetError();
    ZOk();
    return code;
}

} // namespace

Z_ERRORS GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtentWithBroadcast(
    ExtentList::Item* target, const ExtentList::Item* source)
{
    return CallAndTakeError([&] { *target = *source; });
}

Z_ERRORS GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtent(ExtentList::Item* target,
                                                                       const ExtentList::Extent* source)
{
    return CallAndTakeError([&] { *target = *source; });
}

Z_ERRORS
GenericRoiExtentWithBroadcast_operatorEquality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
    const ExtentList* a, const ExtentList* b, bool* result)
{
    return CallAndTakeError([&] { *result = *a == *b; });
}

Z_ERRORS
GenericRoiExtentWithBroadcast_operatorInequality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
    const ExtentList* a, const ExtentList* b, bool* result)
{
    return CallAndTakeError([&] { *result = *a != *b; });
}
