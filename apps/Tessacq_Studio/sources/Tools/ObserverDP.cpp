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
    std::erase(observers_, observer);
}

// Both walks go by index, because an observer may change the list.

void Broadcaster::NotifyObservers()
{
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->Update(this);
}

void Broadcaster::NotifyObservers(UpdateType::Type type)
{
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->Update(this, type);
}

} // namespace Zendrel::TessacqStudio::Tools
