#include "core/Broadcaster.h"

namespace Zendrel {

void ListenerSet::Broadcast()
{
    passes_.push_back(0);
    try {
        while (passes_.back() < listeners_.NbItems())
            listeners_[passes_.back()++]->Listen(this);
    } catch (...) {
        passes_.pop_back();
        throw;
    }
    passes_.pop_back();
}

void ListenerSet::AddListener(IListener* listener)
{
    listeners_.Add(listener);
}

void ListenerSet::RemoveListener(IListener* listener)
{
    const int index = listeners_.Find(listener);
    if (index < 0)
        return;
    listeners_.Remove(index);
    for (int& next : passes_) {
        if (index < next)
            --next;
    }
}

} // namespace Zendrel
