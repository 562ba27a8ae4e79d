#pragma once

#include "boards/video/v3/ChannelV3.h"

namespace Driver {

/// A channel of a Vantor Prell, without lookup tables.
class CChannelVantorPrell final : public CChannelV3 {
public:
    explicit CChannelVantorPrell(const ChannelSetup& setup) : CChannelV3(setup) {}

private:
    bool IsBoardAccepted() const override;
};

} // namespace Driver
