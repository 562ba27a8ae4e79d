#pragma once

#include "channels/BoardSelection.h"

namespace Driver {

/// What every channel is constructed from.
struct ChannelSetup {
    ModelPtr model;        ///< null for a channel that learns its model from its board
    uint32_t instance = 0; ///< the index in the channel table
    int32_t connector = 0; ///< 0 leaves the choice to the model
    std::shared_ptr<CSignalSink> sink;
};

/// The bottom of every channel: its tie to one board, which lasts for the channel's life.
///
/// A channel has one lock, GetLock(). It is held around every set and get and around every kernel event,
/// and so in every virtual operation of the channel classes.
class CBoardAssociationMgr : public CDualParameterMgr {
public:
    /// Gives the channel its board and activates it. TQ_INVALID_HANDLE for a board of another kind,
    /// TQ_IN_USE when the channel has another board. After a failure it has none.
    TqStatus Associate(const BoardPtr& board);
    /// Deactivates the channel for good. The owner calls it while the whole object still exists.
    void Shutdown();

protected:
    explicit CBoardAssociationMgr(const ChannelSetup& setup);

    /// Whether `board_` suits the channel.
    virtual bool IsBoardAccepted() const = 0;
    virtual TqStatus Activate() = 0;
    /// Also runs after an Activate that failed half-way, and must undo just what was done.
    virtual TqStatus Deactivate() = 0;
    /// Lets go of all surfaces.
    virtual void FreeCluster() = 0;

    /// Lets the model's formulas and board-level parameters reach the board, and counts the channel there.
    TqStatus LinkToBoard();

    BoardPtr board_;
    const uint32_t instance_;
    int32_t connector_;

private:
    TqStatus ActivateOnConnector();
    void Dissociate();

    BoardSelection selection_;
    bool isLinked_ = false;
};

} // namespace Driver
