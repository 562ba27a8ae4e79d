#include "Tools/ObserverDP.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::Tools {

void Broadcaster::AddObserver(Observer* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Broadcaster::RemoveObserver(Observer* observer)
{
    const auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found == observers_.end())
        return;
    const auto index = static_cast<std::size_t>(found - observers_.begin());
    observers_.erase(found);
    // The observers behind it moved up by one, and so does every pass that has yet to reach them.
    for (std::size_t& next : passes_) {
        if (index < next)
            --next;
    }
}

template <typename Call>
void Broadcaster::Notify(const Call& call)
{
    // By index, re-read at each step, since an observer may add or remove observers.
    passes_.push_back(0);
    try {
        while (passes_.back() < observers_.size())
            call(observers_[passes_.back()++]);
    } catch (...) {
        passes_.pop_back();
        throw;
    }
    passes_.pop_back();
}

void Broadcaster::NotifyObservers()
{
    Notify([this](Observer* observer) { observer->Update(this); });
}

void Broadcaster::NotifyObservers(UpdateType::Type type)
{
    Notify([this, type](Observer* observer) { observer->Update(this, type); });
}

} // namespace Zendrel::TessacqStudio::Tools
