#pragma once

#include <chrono>
#include <thread>

namespace Testing {

/// Long enough for a loaded machine under a sanitizer. Only a failing test waits this long.
constexpr std::chrono::milliseconds kPatience{30'000};

/// Polls `condition` until it holds; false when `patience` runs out first.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition, std::chrono::milliseconds patience = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Testing
