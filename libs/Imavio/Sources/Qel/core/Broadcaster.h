// Change notification. Nothing here locks: a listener is called on the thread that made the change.
#pragma once

#include "core/UtilsVector.h"

#include <vector>

namespace Zendrel {

class IBroadcaster;

class IListener {
public:
    virtual ~IListener() = default;
    virtual void Listen(IBroadcaster* source) = 0;
};

/// Does not own its listeners: each must outlive it or remove itself.
class IBroadcaster {
public:
    virtual ~IBroadcaster() = default;
    /// Tells the listeners, in the order in which they were added.
    virtual void Broadcast() = 0;
    /// A listener that is added twice is told twice.
    virtual void AddListener(IListener* listener) = 0;
    /// Undoes one AddListener.
    virtual void RemoveListener(IListener* listener) = 0;
    virtual const Imavio::Utils::Vector<IListener*>& GetListeners() = 0;
};

/// A broadcaster whose listeners may come and go while they are being told.
class ListenerSet : public IBroadcaster {
public:
    ListenerSet() = default;
    ListenerSet(const ListenerSet&) = delete;
    ListenerSet& operator=(const ListenerSet&) = delete;

    void Broadcast() override;
    void AddListener(IListener* listener) override;
    void RemoveListener(IListener* listener) override;
    const Imavio::Utils::Vector<IListener*>& GetListeners() override { return listeners_; }

private:
    Imavio::Utils::Vector<IListener*> listeners_;
    // The next listener of each broadcast in progress. They nest when a listener makes another change.
    std::vector<int> passes_;
};

} // namespace Zendrel
