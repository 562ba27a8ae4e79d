#pragma once

#include <optional>
#include <string>

namespace Testing {

/// Sets an environment variable, or without a value unsets it, until the object goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Assign(const std::optional<std::string>& value) const;

    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace Testing
