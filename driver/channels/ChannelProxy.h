#pragma once

#include "channels/Families.h"

namespace Driver {

/// What a channel handle names. It stands in for the channel until the kind of channel is known, and has
/// only the parameters that select a board until then.
class CChannelProxy final : public CDualParameterMgr {
public:
    CChannelProxy(uint32_t instance, std::span<const ChannelModelRow> table);

    TqHandle GetHandle() const { return MakeHandle(HandleClass::Channel, instance_); }
    const std::shared_ptr<CSignalSink>& GetSink() const { return sink_; }
    /// The channel's, once there is one. They live as long as the proxy.
    CDualParameterMgr& Parameters();

    /// Makes a channel of that row, as yet without a board.
    TqStatus CreateFromRow(const ChannelModelRow& row, int32_t connector);
    /// Ends the callbacks, stops the channel and frees the handle.
    TqStatus Delete();

private:
    TqStatus SelectBoard(const BoardPtr& board);
    TqStatus MakeChannel(const ChannelModelRow& row, int32_t connector, ChannelPtr& channel) const;
    void Adopt(ChannelPtr channel);

    const uint32_t instance_;
    const std::span<const ChannelModelRow> table_;
    const std::shared_ptr<CSignalSink> sink_;
    const BoardPtr noBoard_;
    BoardSelection selection_;
    ChannelPtr channel_;
    std::atomic<CSignalMgr*> published_ = nullptr; ///< `channel_`, for readers without the lock
    std::atomic<bool> isDeleted_ = false;
};

/// The cores take a channel's index as the id of its cluster, and know no more than these.
constexpr uint32_t kMaxChannels = 256;
CHandleTable<CChannelProxy, kMaxChannels>& ChannelTable();

/// Finds the row with the longest prefix of `name`, and the connector that the rest of the name gives.
/// TQ_INSTANCE_NOT_FOUND without a row, TQ_INVALID_VALUE when the rest names no connector.
TqStatus FindChannelModel(std::span<const ChannelModelRow> table, std::string_view name,
                          const ChannelModelRow*& row, int32_t& connector);

} // namespace Driver
