// How board families plug into the library. boards/Families.cpp fills in the tables.
#pragma once

#include "channels/BoardList.h"
#include "channels/SignalMgr.h"

namespace Driver {

/// A device that serves many cards and finds them itself, as the filter device does. It is asked before
/// the probes, and lives until its boards have been closed.
class BoardEnumerator {
public:
    virtual ~BoardEnumerator() = default;

    /// Adds a board for each card. Having no device is no failure.
    virtual TqStatus EnumerateBoards(BoardList& boards, bool signalsOff) = 0;
    virtual TqStatus SetApplicationTimeout(uint32_t seconds) = 0;
};

/// A family with one device file for each board. The probe tries Open with each device index in turn.
struct BoardProbe {
    const char* modelName;
    uint32_t family;
    BoardPtr (*create)(ModelPtr model); ///< null: the family is not built in
};

/// A row of the channel-model table. Its index, ORed into a channel handle, is a model for TqCreate.
struct ChannelModelRow {
    const char* prefix = nullptr;    ///< for TqCreateNm
    const char* modelName = nullptr; ///< of the .qpx file, and what the boards' GetModelName answers
    uint32_t family = 0;
    int32_t connector = 0;
    ChannelPtr (*create)(const ChannelSetup& setup) = nullptr; ///< null: the row makes no channel
};

/// The model name of the row whose channel takes its model from its board.
constexpr char kModelFromBoard[] = "Channel";

struct Families {
    std::shared_ptr<BoardEnumerator> (*openFilterDevice)(); ///< may be null
    std::span<const BoardProbe> probes;
    std::span<const ChannelModelRow> channelModels;
};

/// The families that the library is linked with.
const Families& InstalledFamilies();

template <typename Board>
BoardPtr CreateBoard(ModelPtr model)
{
    return std::make_shared<Board>(std::move(model));
}

/// Null when the binding fails.
template <typename Channel>
ChannelPtr CreateChannel(const ChannelSetup& setup)
{
    const ChannelPtr channel = std::make_shared<Channel>(setup);
    const std::lock_guard lock(channel->GetLock());
    return channel->BindParameters() == TQ_OK ? channel : nullptr;
}

} // namespace Driver
