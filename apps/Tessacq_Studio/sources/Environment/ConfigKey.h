#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Environment {

namespace KeyValue {
enum Type { NoType = 0, Boolean = 1, Integer = 2, Float = 3, String = 4 };
}

/// One setting. It has a member for each type of value; `type` says which of them is saved.
struct ConfigKey {
    ConfigKey() = default;
    ConfigKey(std::string keyGroup, std::string keyName, KeyValue::Type keyType);

    void Reset() { *this = ConfigKey(); }

    /// Groups and names are compared without regard to case.
    bool IsSame(const std::string& otherGroup, const std::string& otherName) const;
    bool IsSame(const std::string& otherGroup, const std::string& otherName, KeyValue::Type otherType) const;

    std::string name;
    std::string group; ///< empty for the root; nested groups are joined by slashes
    KeyValue::Type type = KeyValue::NoType;
    int integerValue = 0;
    double floatValue = 0.0;
    bool booleanValue = true;
    std::string stringValue;
};

} // namespace Zendrel::TessacqStudio::Environment
