#include "Environment/ConfigKey.h"

#include "Tools/Utilities.h"

#include <utility>

namespace Zendrel::TessacqStudio::Environment {

ConfigKey::ConfigKey(std::string keyGroup, std::string keyName, KeyValue::Type keyType)
    : name(std::move(keyName)), group(std::move(keyGroup)), type(keyType)
{
}

bool ConfigKey::IsSame(const std::string& otherGroup, const std::string& otherName) const
{
    return cmp_nocase(group, otherGroup) == 0 && cmp_nocase(name, otherName) == 0;
}

bool ConfigKey::IsSame(const std::string& otherGroup, const std::string& otherName,
                       KeyValue::Type otherType) const
{
    return type == otherType && IsSame(otherGroup, otherName);
}

} // namespace Zendrel::TessacqStudio::Environment
