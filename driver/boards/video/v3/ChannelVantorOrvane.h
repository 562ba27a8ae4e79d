#pragma once

#include "boards/video/v3/ChannelV3.h"

namespace Driver {

/// A channel of a Vantor Orvane, with its lookup tables.
class CChannelVantorOrvane final : public CChannelV3 {
public:
    explicit CChannelVantorOrvane(const ChannelSetup& setup) : CChannelV3(setup) {}

private:
    bool IsBoardAccepted() const override;
    bool HasLutStore() const override { return true; }
};

} // namespace Driver
