// The observer pattern by which sources, documents and panels tell each other about changes.
#pragma once

#include <vector>

namespace Zendrel::TessacqStudio::Tools {

class Broadcaster;

namespace UpdateType {
enum Type {
    FullUpdate = 0, ///< the display area must be built again
    Refresh = 1,    ///< the view must be repainted
    Invalidate = 2  ///< the image on display is no longer valid
};
} // namespace UpdateType

/// Is called on the thread of the subject that changed, and detaches itself before it is destroyed.
class Observer {
public:
    virtual void Update(Broadcaster* origin) = 0;
    virtual void Update(Broadcaster* /*origin*/, UpdateType::Type /*type*/) {}

protected:
    ~Observer() = default;
};

/// A subject. It borrows its observers and takes no lock.
class Broadcaster {
public:
    /// An observer that is already in the list keeps its place.
    void AddObserver(Observer* observer);
    /// An observer that is not in the list is ignored: the subject may have dropped it already.
    void RemoveObserver(Observer* observer);

    /// Calls the observers in the order in which they were added, also those added meanwhile.
    void NotifyObservers();
    void NotifyObservers(UpdateType::Type type);

protected:
    std::vector<Observer*> observers_;
};

} // namespace Zendrel::TessacqStudio::Tools
