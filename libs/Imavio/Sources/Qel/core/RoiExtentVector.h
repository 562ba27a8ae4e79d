#pragma once

#include "core/RoiExtent.h"

class ZGenericROI;

namespace Zendrel {

/// A list of extents that notifies when items come or go. It passes on the changes of an item only
/// if it was made a listener of that item. A bad index throws error 1011 before anything changes.
class GenericRoiExtentBroadcastingVector : public ListenerSet, public IListener {
public:
    using Extent = Imavio::GenericRoiExtent;
    using Item = Imavio::GenericRoiExtentWithBroadcast;

    explicit GenericRoiExtentBroadcastingVector(int capacity = 0) : items_(capacity) {}
    /// Copies take the items and leave the listeners.
    GenericRoiExtentBroadcastingVector(const GenericRoiExtentBroadcastingVector& other);
    GenericRoiExtentBroadcastingVector& operator=(const GenericRoiExtentBroadcastingVector& other);
    /// Notifies if there were items.
    ~GenericRoiExtentBroadcastingVector() override;
    /// Clears the list, then takes copies of the items of `other` without notifying again.
    void InternalCopyTo(const GenericRoiExtentBroadcastingVector& other);

    bool operator==(const GenericRoiExtentBroadcastingVector& other) const;

    int NbItems() const { return items_.NbItems(); }
    Item& ItemAt(int index) { return *items_[index]; }
    const Item& ItemAt(int index) const { return *items_[index]; }
    Item& operator[](int index) { return ItemAt(index); }
    const Item& operator[](int index) const { return ItemAt(index); }
    /// The index of the first equal item, or -1.
    int Find(const Extent& extent) const;
    bool Contains(const Extent& extent) const { return Find(extent) >= 0; }

    void Add(const Extent& extent) { InsertItem(extent, NbItems()); }
    /// Notifies twice for a new extent, and not at all for a known one.
    void AddOnce(const Extent& extent);
    GenericRoiExtentBroadcastingVector& operator+=(const Extent& extent);
    GenericRoiExtentBroadcastingVector& operator+=(const ZGenericROI& roi);
    void InsertItem(const Extent& extent, int index);
    void Remove(int index);
    void Remove(const Extent& extent);
    /// Sets the capacity, and notifies if that drops items. It never creates any.
    void SetSize(int capacity);
    void Clear() { SetSize(0); }

    void Listen(IBroadcaster* /*item*/) override { Broadcast(); }

private:
    Imavio::Utils::Vector<std::unique_ptr<Item>> items_;
};

} // namespace Zendrel

// Entry points for callers that have neither operators nor exceptions. Each answers the thread's
// error code and clears it; an exception gives 32767 and leaves the code alone.

Z_ERRORS GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtentWithBroadcast(
    Zendrel::Imavio::GenericRoiExtentWithBroadcast* target,
    const Zendrel::Imavio::GenericRoiExtentWithBroadcast* source);
Z_ERRORS GenericRoiExtentWithBroadcast_operatorAssign_GenericRoiExtent(
    Zendrel::Imavio::GenericRoiExtentWithBroadcast* target, const Zendrel::Imavio::GenericRoiExtent* source);
Z_ERRORS
GenericRoiExtentWithBroadcast_operatorEquality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
    const Zendrel::GenericRoiExtentBroadcastingVector* a,
    const Zendrel::GenericRoiExtentBroadcastingVector* b, bool* result);
Z_ERRORS
GenericRoiExtentWithBroadcast_operatorInequality_GenericRoiExtentBroadcastingVector_GenericRoiExtentBroadcastingVector(
    const Zendrel::GenericRoiExtentBroadcastingVector* a,
    const Zendrel::GenericRoiExtentBroadcastingVector* b, bool* result);
