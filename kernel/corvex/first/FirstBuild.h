// What sets the three first-generation Corvex cores apart.
#pragma once

#include <stdint.h>

namespace Corvex::FirstGeneration {

enum class BoardKind : uint32_t { Tarn, Dravo, Tintara };

struct FirstBuild {
    BoardKind kind;
    const char* messagePrefix;
    uint32_t slotCount;          ///< of on-board descriptors, both grabbers together
    uint32_t hostPageLimit;      ///< descriptor pages of a host-stored transfer
    uint32_t hostTablePageLimit; ///< and the pages of the table that copies them
    uint32_t descriptorLimit;    ///< of a host-stored transfer; halved while the board flag is set
    uint32_t secondHalfIndex;    ///< first index of a host-stored transfer in the second half
    uint32_t serialPorts;
    /// The variant from the device id in the low half and the vendor id in the high half.
    uint32_t (*variantOf)(uint32_t ids);
    /// Writes the /proc line of a variant.
    int32_t (*typeLine)(char* buffer, uint32_t variant);

    bool IsTarn() const { return kind == BoardKind::Tarn; }
    bool IsDravo() const { return kind == BoardKind::Dravo; }
    bool IsTintara() const { return kind == BoardKind::Tintara; }
};

/// Each core defines this once.
extern const FirstBuild kFirstBuild;

} // namespace Corvex::FirstGeneration
