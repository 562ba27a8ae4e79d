#pragma once

#include "protocol/Hfm.h"

namespace Framework {

constexpr bool IsHfmVersionSupported(const HfmHeader& header)
{
    return header.version == kHfmVersion;
}

/// An entry's header, and its data where they lie in the image.
struct HfmItem {
    HfmEntry entry;
    const uint8_t* data;

    const char* Text() const { return reinterpret_cast<const char*>(data); }
};

/// A view of an HFM firmware file that trusts nothing in it. The bytes must outlive the view.
class CHfmImage {
public:
    CHfmImage(const void* image, uint32_t sizeBytes);

    /// Whether version and size are right and every entry lies inside the image. Logs a wrong version.
    bool Validate() const;

    uint32_t EntryCount() const { return header_.entryCount; }
    /// False when the entry or its data reach outside the image.
    bool GetEntry(uint32_t index, HfmItem& item) const;

    /// Validates, then calls `program(item)` for each entry with these ids until one answers false.
    /// True when there was such an entry and all of them succeeded.
    template <typename Program>
    bool ProgramMatchingEntries(const HfmIds& ids, Program program) const
    {
        if (!Validate())
            return false;
        bool matched = false;
        for (uint32_t index = 0; index < EntryCount(); ++index) {
            HfmItem item;
            if (!GetEntry(index, item))
                return false;
            if (item.entry.ids != ids)
                continue;
            if (!program(item))
                return false;
            matched = true;
        }
        return matched;
    }

private:
    bool Copy(uint64_t offset, void* destination, uint32_t lengthBytes) const;

    const uint8_t* bytes_;
    uint32_t sizeBytes_;
    HfmHeader header_{};
    bool hasHeader_;
};

} // namespace Framework
