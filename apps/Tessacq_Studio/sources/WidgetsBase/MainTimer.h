#pragma once

#include <wx/timer.h>

#include <vector>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Removes itself from the timer before it is destroyed.
class TimerObserver {
public:
    virtual void OnTimer() = 0;

protected:
    ~TimerObserver() = default;
};

/// The one timer by which panels refresh their controls. It ticks each second, on the GUI thread.
class MainTimer : public wxTimer {
public:
    /// The first call starts the timer.
    static MainTimer* GetInstance();
    static void DeleteInstance();

    /// `periodTicks` is at least 1. A known observer keeps its place and gets the new period.
    void AddObserver(TimerObserver* observer, int periodTicks);
    /// An unknown observer is ignored.
    void RemoveObserver(TimerObserver* observer);

    /// One tick.
    void Notify() override;

private:
    struct Subscription {
        TimerObserver* observer;
        unsigned periodTicks;
    };

    MainTimer();

    static inline MainTimer* m_pInstance = nullptr;

    unsigned tickCount_ = 0;
    std::vector<Subscription> observers_;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
