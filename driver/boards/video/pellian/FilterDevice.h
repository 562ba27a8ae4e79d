#pragma once

#include "api/os/Mutex.h"
#include "channels/Families.h"
#include "channels/SharedState.h"
#include "protocol/FilterRequests.h"

namespace Driver {

/// The one device node through which every card of the Pellian Quelt family is reached. It finds the
/// cards, makes a board for each, carries every request of those boards, and hands out channel ids that
/// are unique among all processes of the machine. It must outlive the boards that it made.
class CFilterDevice final : public BoardEnumerator {
public:
    /// Opens the node. Without one, every operation answers as for a machine without cards.
    CFilterDevice();
    ~CFilterDevice() override;
    CFilterDevice(const CFilterDevice&) = delete;
    CFilterDevice& operator=(const CFilterDevice&) = delete;

    /// Adds a board for each card, in card order. A failure leaves the boards made so far in the list.
    TqStatus EnumerateBoards(BoardList& boards, bool signalsOff) override;
    /// TQ_INTERNAL_ERROR without a node.
    TqStatus SetApplicationTimeout(uint32_t seconds) override;

    /// Blocks while another process takes one.
    uint32_t NextChannelId();
    /// True when the core answered 0. Takes no lock: the core serialises what it must.
    bool DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t outputSize);

    bool IsOpen() const { return SysIsDeviceHandleValid(descriptor_); }
    uint32_t CardCount() const { return cardCount_; }

private:
    struct SharedState : SharedStateBlock {
        uint32_t nextChannelId = 0;
    };
    static constexpr uint64_t kSharedStateId = 0x123456789ABCDEF0;

    TqStatus AttachSharedState();
    TqStatus ReadCardTypes(std::vector<uint32_t>& types);
    /// TQ_NO_MORE_RESOURCES ends the walk; any other status only becomes the pending result.
    TqStatus AddBoard(uint32_t card, uint32_t type, BoardList& boards, bool signalsOff, bool& stop);

    int descriptor_ = kNoDevice;
    CommonMemoryPtr<SharedState> state_;
    std::unique_ptr<CMutex> stateLock_;
    uint32_t cardCount_ = 0;
};

} // namespace Driver
