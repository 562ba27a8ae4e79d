#pragma once

#include "BufferTable.h"
#include "CScheduler.h"
#include "CardRegistry.h"

namespace Bt878 {

/// The one device node of the core. It numbers the processes, owns their buffers and channels, and passes
/// each request on to the card, the channel or the scheduler that it is for. Process context.
class CFilter final : public CBaseDevice {
public:
    CFilter(CardRegistry& cards, CScheduler& scheduler);
    ~CFilter() override;

    /// Makes the device node.
    bool Register();

    /// Answers -1 while the core has no card.
    int32_t Open(FileSlot& file);
    /// Stops and frees all that the process has left.
    int32_t Release(const FileSlot& file);
    int32_t Ioctl(FileSlot* file, uint32_t code, const TqDeviceIoRequest& envelope);

    /// Deletes the channels, subscriptions and processors of a card that is about to lose a chip.
    void ForgetCard(uint32_t slot);

private:
    int32_t Dispatch(uint32_t code, const IoRequest& request);
    bool RegisterCards();

    // CFilter.cpp: cards, event lists and surfaces.
    int32_t GetBoardCount(const IoRequest& request);
    int32_t GetBoardTypes(const IoRequest& request);
    int32_t GetBoardStatus(const IoRequest& request);
    int32_t GetCardInfo(const IoRequest& request);
    int32_t ReadRegister(const IoRequest& request);
    int32_t ForwardToCard(uint32_t code, const IoRequest& request);
    int32_t SetApplicationTimeout(const IoRequest& request);
    int32_t ChangeBoardEvent(const IoRequest& request, bool add);
    int32_t CreateEventList(const IoRequest& request);
    int32_t ServeEventList(uint32_t code, const IoRequest& request);
    int32_t ServeBufferState(const IoRequest& request);
    int32_t ServeCluster(const IoRequest& request);

    // CFilterChannels.cpp: the requests that name a channel.
    int32_t SetupChannel(const IoRequest& request);
    int32_t CreateTransfer(const IoRequest& request);
    int32_t DeleteChannelEntry(const IoRequest& request);
    int32_t Schedule(const IoRequest& request);
    int32_t UpdateChannel(const IoRequest& request);
    int32_t WriteRegisterList(const IoRequest& request);
    int32_t WriteChipRegisters(const CardHeader& header, const IoRequest& entries);
    bool FindPlaneBuffers(const TransferRequest& transfer, PlaneBuffers& buffers);

    // These need the channel semaphore.
    /// The channel that was bound with exactly this header, or null.
    CChannel* MatchingChannel(const CardHeader& header) const;
    int32_t BindChannel(const CardHeader& header, uint32_t owner);
    CChannel* CreateChannel(uint32_t index, uint32_t owner);
    void DeleteChannel(CChannel* channel);
    int32_t BuildTransfer(CChannel& channel, const TransferRequest& transfer, const PlaneBuffers& buffers);

    template <typename Predicate>
    void DeleteChannels(Predicate matches)
    {
        while (CChannel* channel = channels_.Find(matches)) {
            DeleteChannel(channel);
        }
    }

    CardRegistry& cards_;
    CScheduler& scheduler_;
    int32_t major_ = -1;
    CAtomic<uint32_t> lastProcessNumber_;

    CSemaphore openSemaphore_;
    bool cardsRegistered_ = false;

    BufferTable buffers_;
    CSemaphore channelSemaphore_; ///< guards the list and serialises the requests to channels
    CAdvListObject<CChannel> channels_;
};

} // namespace Bt878
