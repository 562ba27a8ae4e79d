#include "WidgetsBase/MainTimer.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

constexpr int kTickMs = 1000;
constexpr unsigned kResetLimitTicks = 600;

} // namespace

MainTimer::MainTimer()
{
    Start(kTickMs, wxTIMER_CONTINUOUS);
}

MainTimer* MainTimer::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new MainTimer;
    return m_pInstance;
}

void MainTimer::DeleteInstance()
{
    delete std::exchange(m_pInstance, nullptr);
}

void MainTimer::AddObserver(TimerObserver* observer, int periodTicks)
{
    assert(periodTicks >= 1);
    const Subscription subscription{observer, static_cast<unsigned>(periodTicks)};
    const auto known = std::ranges::find(observers_, observer, &Subscription::observer);
    if (known == observers_.end())
        observers_.push_back(subscription);
    else
        *known = subscription;
}

void MainTimer::RemoveObserver(TimerObserver* observer)
{
    std::erase_if(observers_, [observer](const Subscription& each) { return each.observer == observer; });
}

void MainTimer::Notify()
{
    ++tickCount_;
    // By index, because an observer may change the list.
    for (std::size_t i = 0; i < observers_.size(); ++i) {
        if (tickCount_ % observers_[i].periodTicks == 0)
            observers_[i].observer->OnTimer();
    }
    if (tickCount_ > kResetLimitTicks)
        tickCount_ = 0;
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
