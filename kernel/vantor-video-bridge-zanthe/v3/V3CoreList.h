// Whether the build made a core of every V3 board record. CMake finds the records by a line that starts
// with `{.name = "<name>"`, which the compiler does not need, so a record in another layout would get no
// core; this check is what makes the two agree.
#pragma once

#include "protocol/V3Boards.h"

namespace V3::CoreList {

namespace Wire = Protocol::V3;

/// The names of the cores that the build makes, separated by commas, as a template argument.
template <size_t size>
struct Names {
    char chars[size] = {};

    constexpr Names(const char (&names)[size])
    {
        for (size_t i = 0; i < size; ++i)
            chars[i] = names[i];
    }
};

template <Wire::RecordText record, bool hasCore>
struct RecordHasCore {
    static_assert(hasCore,
                  "the build makes no core of this V3 board record: CMake finds a record by a line "
                  "that starts with {.name = \"<name>\", the name in lower-case letters and digits");
    static constexpr bool kHasCore = hasCore;
};

/// The `index`th name of the list; empty beyond its end.
constexpr Wire::RecordText NameAt(const char* names, size_t index)
{
    for (; index > 0 && *names != '\0'; ++names) {
        if (*names == ',')
            --index;
    }
    Wire::RecordText name("");
    for (size_t length = 0; names[length] != '\0' && names[length] != ',' && length + 1 < sizeof name.chars;
         ++length)
        name.chars[length] = names[length];
    return name;
}

constexpr size_t CountOf(const char* names)
{
    size_t count = 0;
    while (NameAt(names, count).chars[0] != '\0')
        ++count;
    return count;
}

constexpr bool IsListed(const char* names, const char* name)
{
    for (size_t index = 0; NameAt(names, index).chars[0] != '\0'; ++index) {
        if (Wire::NamesEqual(NameAt(names, index).chars, name))
            return true;
    }
    return false;
}

/// The first record that has no core; the count for none.
template <const auto& records, Names cores>
constexpr size_t FirstRecordWithoutCore()
{
    size_t index = 0;
    while (index < Wire::RecordChecks::kCount<records> && IsListed(cores.chars, records[index].name))
        ++index;
    return index;
}

template <const auto& records, Names cores, size_t index = FirstRecordWithoutCore<records, cores>()>
constexpr bool kEveryRecordHasCore =
    RecordHasCore<Wire::RecordText(index < Wire::RecordChecks::kCount<records> ? records[index].name : ""),
                  index == Wire::RecordChecks::kCount<records>>::kHasCore;

} // namespace V3::CoreList
