#pragma once

#include "boards/video/v3/ChannelV3.h"

namespace Driver {

/// A channel of a Vantor Corrin, with its lookup tables.
class CChannelVantorCorrin final : public CChannelV3 {
public:
    explicit CChannelVantorCorrin(const ChannelSetup& setup) : CChannelV3(setup) {}

private:
    bool IsBoardAccepted() const override;
    bool HasLutStore() const override { return true; }
};

} // namespace Driver
