#include "channels/BoardAssociationMgr.h"

namespace Driver {

CBoardAssociationMgr::CBoardAssociationMgr(const ChannelSetup& setup)
    : instance_(setup.instance),
      connector_(setup.connector),
      selection_(*this, board_, std::bind_front(&CBoardAssociationMgr::Associate, this))
{
    if (setup.model)
        Dynamic().SetModel(setup.model);
}

TqStatus CBoardAssociationMgr::Associate(const BoardPtr& board)
{
    const std::lock_guard lock(GetLock());
    if (board_)
        return board_ == board ? TQ_OK : TQ_IN_USE;

    board_ = board;
    const bool isAccepted = IsBoardAccepted();
    const TqStatus status =
        isAccepted ? Guarded([this] { return ActivateOnConnector(); }) : TQ_INVALID_HANDLE;
    if (status == TQ_OK)
        return TQ_OK;
    if (isAccepted)
        Dissociate();
    board_ = nullptr;
    return status;
}

/// A channel that only gets its model now can only now be told the connector that it was created for.
TqStatus CBoardAssociationMgr::ActivateOnConnector()
{
    const int32_t connector = GetModel() ? 0 : connector_;
    TQ_TRY(Activate());
    return connector > 0 ? SetParamByIndex(FindParamById(TQ_Connector), connector) : TQ_OK;
}

TqStatus CBoardAssociationMgr::LinkToBoard()
{
    Dynamic().SetAssociated(board_.get());
    return std::exchange(isLinked_, true) ? TQ_OK : board_->CountChannels(1);
}

void CBoardAssociationMgr::Dissociate()
{
    Guarded([this] { return Deactivate(); });
    if (std::exchange(isLinked_, false))
        board_->CountChannels(-1);
    Dynamic().SetAssociated(nullptr);
}

void CBoardAssociationMgr::Shutdown()
{
    const std::lock_guard lock(GetLock());
    Retire();
    if (board_)
        Dissociate();
    FreeCluster();
}

} // namespace Driver
