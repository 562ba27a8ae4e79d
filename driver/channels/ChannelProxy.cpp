#include "channels/ChannelProxy.h"

#include "api/ErrorLog.h"
#include "channels/Channel.h"

#include <cstring>

namespace Driver {

CHandleTable<CChannelProxy, kMaxChannels>& ChannelTable()
{
    static auto* table = new CHandleTable<CChannelProxy, kMaxChannels>;
    return *table;
}

TqStatus FindChannelModel(std::span<const ChannelModelRow> table, std::string_view name,
                          const ChannelModelRow*& row, int32_t& connector)
{
    row = nullptr;
    for (const ChannelModelRow& candidate : table) {
        if (candidate.prefix && StartsWithNoCase(name, candidate.prefix) &&
            (!row || std::strlen(candidate.prefix) > std::strlen(row->prefix)))
            row = &candidate;
    }
    if (!row)
        return TQ_INSTANCE_NOT_FOUND;

    name.remove_prefix(std::strlen(row->prefix));
    if (name.starts_with('_'))
        name.remove_prefix(1);
    const auto named = name.empty() ? row->connector : FindItemValue(Registered(TQ_Connector).items, name);
    connector = named.value_or(0);
    return named ? TQ_OK : TQ_INVALID_VALUE;
}

CChannelProxy::CChannelProxy(uint32_t instance, std::span<const ChannelModelRow> table)
    : instance_(instance),
      table_(table),
      sink_(std::make_shared<CSignalSink>(GetHandle(), kChannelSignalCount)),
      selection_(*this, noBoard_, std::bind_front(&CChannelProxy::SelectBoard, this))
{
}

CDualParameterMgr& CChannelProxy::Parameters()
{
    CDualParameterMgr* channel = published_.load(std::memory_order_acquire);
    return channel ? *channel : *this;
}

TqStatus CChannelProxy::MakeChannel(const ChannelModelRow& row, int32_t connector, ChannelPtr& channel) const
{
    if (!row.create)
        return TQ_NOT_SUPPORTED;
    ModelPtr model;
    if (!EqualsNoCase(row.modelName, kModelFromBoard)) {
        model = LoadChannelModel(row.modelName, TQ_INTERNAL_ERROR);
        if (!model)
            return TQ_INTERNAL_ERROR;
        if (!model->Suits(ModelClass::Channel, row.family)) {
            LogError(std::string("the channel model ") + row.modelName + " is " + model->Kind() +
                         ", where a channel model of the family " + std::to_string(row.family) + " is wanted",
                     TQ_INVALID_HANDLE);
            return TQ_INVALID_HANDLE;
        }
    }
    channel = row.create({model, instance_, connector, sink_});
    return channel ? TQ_OK : TQ_INTERNAL_ERROR;
}

void CChannelProxy::Adopt(ChannelPtr channel)
{
    channel_ = std::move(channel);
    published_.store(channel_.get(), std::memory_order_release);
}

TqStatus CChannelProxy::CreateFromRow(const ChannelModelRow& row, int32_t connector)
{
    const std::lock_guard lock(GetLock());
    ChannelPtr channel;
    TQ_TRY(MakeChannel(row, connector, channel));
    Adopt(std::move(channel));
    return TQ_OK;
}

TqStatus CChannelProxy::SelectBoard(const BoardPtr& board)
{
    // Another thread may have got here first.
    if (channel_)
        return channel_->Associate(board);

    const auto row = std::ranges::find_if(table_, [&](const ChannelModelRow& candidate) {
        return candidate.modelName && EqualsNoCase(candidate.modelName, board->GetModelName());
    });
    if (row == table_.end())
        return TQ_NOT_SUPPORTED;
    ChannelPtr channel;
    TQ_TRY(MakeChannel(*row, row->connector, channel));
    TQ_TRY(channel->Associate(board));
    Adopt(std::move(channel));
    return TQ_OK;
}

TqStatus CChannelProxy::Delete()
{
    // First, so that a callback that is still running finds its channel and its surface whole.
    sink_->Close();
    if (isDeleted_.exchange(true))
        return TQ_INVALID_HANDLE;

    std::unique_lock lock(GetLock());
    Retire();
    const ChannelPtr channel = channel_;
    lock.unlock();
    if (channel)
        channel->Shutdown();
    ChannelTable().Remove(instance_);
    return TQ_OK;
}

} // namespace Driver
