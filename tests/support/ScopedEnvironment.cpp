#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <utility>

namespace Testing {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
{
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    Assign(value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    Assign(previous_);
}

void ScopedEnvironment::Assign(const std::optional<std::string>& value) const
{
    if (value)
        setenv(name_.c_str(), value->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

} // namespace Testing
