#pragma once

#include "api/os/Device.h"
#include "api/os/Mutex.h"
#include "api/parameters/Codes.h"
#include "channels/SharedState.h"
#include "channels/Surface.h"

namespace Driver {

/// The start of a board's non-volatile memory.
struct BoardIdentity {
    uint32_t serialNumber;
    char reserved[9];
    char name[17];
    char evolution[66];
};
static_assert(sizeof(BoardIdentity) == 96 && offsetof(BoardIdentity, name) == 13);
static_assert(offsetof(BoardIdentity, evolution) == 30);

/// Guards a board's state block against other threads and processes. It takes the board's parameter
/// lock first, so that the two can be nested either way round. It comes after a channel's lock.
class BoardStateLock {
public:
    BoardStateLock(CParameterLock& parameters, const SharedStateBlock& block)
        : parameters_(parameters), mutex_(block.LockName())
    {
    }

    CMutex& Mutex() { return mutex_; }

    void lock()
    {
        parameters_.Lock();
        mutex_.Lock();
    }

    void unlock()
    {
        mutex_.Unlock();
        parameters_.Unlock();
    }

private:
    CParameterLock& parameters_;
    CMutex mutex_;
};

/// One frame grabber: its device, its state in common memory, and the requests that every core serves.
/// Requests may be sent from any thread, and a refused one gives TQ_IO_ERROR.
class CBoard : public CDualParameterMgr, public SurfaceOwner, public QelCamWriter {
public:
    ~CBoard() override;

    /// Attaches the state block and loads the firmware. A family opens its device first; then it calls
    /// this, CQelCam2000Board::Open and CBoardSignalMgr::Open, none of which calls another.
    virtual TqStatus Open(int deviceIndex);
    /// Ends the board's threads. The owner calls it while the whole object still exists.
    virtual void Close();

    /// A TQ_BoardType_ value.
    virtual int32_t GetBoardType() const = 0;
    /// The model name of the row of the channel-model table that suits the board.
    virtual const char* GetModelName() const = 0;
    /// Tells the state blocks of the families apart.
    virtual int32_t GetBoardKind() const = 0;
    /// The board's name for as long as the user has given it none.
    virtual const char* GetBoardTypeName() const;
    virtual const char* GetFirmwareName() const { return nullptr; }
    virtual uint32_t GetFirmwareSize() const { return 0; }

    virtual TqStatus ReadBoardMemory(uint32_t offset, void* buffer, uint32_t length) = 0;
    virtual TqStatus WriteBoardMemory(uint32_t offset, const void* data, uint32_t length) = 0;
    /// Turns what erased or damaged memory reads as into a serial number and texts that are safe to show.
    static void SanitizeIdentity(BoardIdentity& identity);

    virtual TqStatus ConfigureFpga(int32_t /*topology*/) { return TQ_OK; }
    virtual TqStatus GetBoardTopology(int32_t& topology);
    virtual TqStatus GetGrabberConfig(int32_t& configuration);
    virtual TqStatus GetApplicationTimeout(uint32_t& seconds);
    /// Stores the value in the model's WatchdogTimeout_s, if it has one, for a code of NOWSet to send.
    virtual TqStatus SetApplicationTimeout(uint32_t seconds);
    virtual TqStatus GetWatchdogResetsCount(uint32_t& /*count*/) { return TQ_NOT_SUPPORTED; }
    virtual TqStatus SetStartupTimeout(uint32_t /*seconds*/) { return TQ_NOT_SUPPORTED; }

    /// True when the core answered 0.
    virtual bool DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                          uint32_t outputSize);

    template <typename Input>
    TqStatus Send(uint32_t code, const Input& input)
    {
        return DeviceIo(code, &input, sizeof input, nullptr, 0) ? TQ_OK : TQ_IO_ERROR;
    }
    template <typename Output>
    TqStatus Receive(uint32_t code, Output& output)
    {
        return DeviceIo(code, nullptr, 0, &output, sizeof output) ? TQ_OK : TQ_IO_ERROR;
    }
    template <typename Input, typename Output>
    TqStatus Exchange(uint32_t code, const Input& input, Output& output)
    {
        return DeviceIo(code, &input, sizeof input, &output, sizeof output) ? TQ_OK : TQ_IO_ERROR;
    }

    TqStatus CreateEventQueue(uint32_t kind, uint32_t& queue);
    TqStatus DeleteEventQueue(uint32_t queue);
    /// Blocks until there is an event or the queue is woken, which gives Protocol::kNoSignal.
    TqStatus GetEvent(uint32_t queue, KernelEvent& event);
    TqStatus AbortEventQueue(uint32_t queue);

    /// Gives the surface a slot and has the kernel lock its first `planeCount` planes for DMA.
    TqStatus RegisterSurface(CSurface& surface, uint32_t planeCount);
    void UnregisterSurface(CSurface& surface);
    /// Nothing unless the surface of that index exists and is registered with this board.
    std::optional<SurfaceRegistration> GetRegisteredSurface(int surfaceIndex) const;

    TqStatus GetBufferState(uint32_t slot, Protocol::BufferState& state) override;
    TqStatus SetBufferState(uint32_t slot, Protocol::BufferState state) override;
    TqStatus GetFillTime(uint32_t slot, uint64_t& timeUs) override;
    TqStatus GetTransferReport(uint32_t slot, int32_t& report) override;

    TqStatus WriteCommands(std::span<const uint32_t> words) override;
    TqStatus WriteRegisterBlock(std::span<const uint32_t> words) override { return WriteCommands(words); }
    TqStatus WaitCommandsDone() override { return TQ_OK; }

    // Both exist from a successful CBoard::Open on.
    BoardStateLock& StateLock() { return *stateLock_; }
    BoardStateBlock& State() { return *state_; }

protected:
    /// `model` may be null.
    explicit CBoard(ModelPtr model);

    /// TQ_NO_BOARD_FOUND when there is no such device file.
    TqStatus OpenDevice(const char* baseName, int deviceIndex);
    bool IsDeviceOpen() const { return SysIsDeviceHandleValid(descriptor_); }
    TqStatus ReadPciLocation() { return Receive(IOCTL_TQ_GET_PCI_LOCATION, pciLocation_); }

    uint64_t GetBoardKey(int deviceIndex) const;
    /// A family with a part of its own answers AttachSharedBlock<ItsBlock>(key, status).
    virtual CommonMemoryPtr<BoardStateBlock> AttachSharedState(uint64_t key, TqStatus& status);
    virtual TqStatus LoadFirmware() { return TQ_OK; }

    std::string deviceName_;
    Protocol::PciLocation pciLocation_{};

private:
    TqStatus CreateStateLock();
    std::optional<uint32_t> TakeSurfaceSlot();
    TqStatus LockPlanes(SurfaceRegistration& registration, uint32_t planeCount, TqHandle surface);
    void ReleaseRegistration(const SurfaceRegistration& registration);

    int descriptor_ = kNoDevice;
    CommonMemoryPtr<BoardStateBlock> state_;
    std::optional<BoardStateLock> stateLock_;
};

} // namespace Driver
