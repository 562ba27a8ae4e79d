#pragma once

#include "boards/video/zanthe/BoardEbon.h"
#include "boards/video/zanthe/ChannelZanthe.h"

namespace Driver {

/// A camera on a Vantor Ebon. Before a claim it gives the board the timing unit that it uses and its
/// pixel clock.
class CChannelEbon : public CChannelZanthe {
public:
    explicit CChannelEbon(const ChannelSetup& setup) : CChannelZanthe(setup) {}

    TqStatus BindParameters() override;

protected:
    bool IsBoardAccepted() const override
    {
        return board_ &&
               (board_->GetBoardType() == TQ_BoardType_EBON || board_->GetBoardType() == TQ_BoardType_EBON_2);
    }
    uint32_t GetImageBufferLocation(int grabber) const override
    {
        return 0x404000 + (static_cast<uint32_t>(grabber) << 21);
    }
    std::vector<ConnectorSetting> GetConnectorSettings() override;
    TqStatus RefreshModelParameters() override;

private:
    CBoardEbon& Board() const { return static_cast<CBoardEbon&>(*board_); }

    int timUnitN_ = kNoParameter;
    int timUnitNUsage_ = kNoParameter;
    int pixelClockHz_ = kNoParameter;
};

} // namespace Driver
