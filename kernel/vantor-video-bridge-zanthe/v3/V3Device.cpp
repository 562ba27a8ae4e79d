#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {

constexpr uint32_t kEepromBytes = 512;

bool DispatchingCodeWriter::AddWriter(uint32_t id, QelCamCodeWriter* writer)
{
    if (count_ >= 2)
        return false;
    ids_[count_] = id;
    writers_[count_++] = writer;
    return true;
}

int32_t DispatchingCodeWriter::WriteQelCamCode(const uint32_t* list, uint32_t sizeBytes)
{
    if (sizeBytes <= sizeof(uint32_t))
        return kRefused;
    for (uint32_t index = 0; index < count_; ++index) {
        if (ids_[index] == list[0])
            return writers_[index]->WriteQelCamCode(list + 1, sizeBytes - sizeof(uint32_t));
    }
    return kRefused;
}

CV3Device::CV3Device(const V3Model& model)
    : model_(model), eeprom_(kEepromBytes, SpiPinsMicrowireAdapter, bridge_.GetSpiPins(0))
{
}

CV3Device::~CV3Device() = default;

CBoardDevice* CreateV3Device(const V3Model& model, uint32_t index)
{
    return new (NonPagedPool, index, model.driverName) CV3Device(model);
}

int32_t CV3Device::Init(t_DeviceInfo* info)
{
    if (!AttachToBus(*info, model_.messagePrefix))
        return kRefused;
    bridge_.Init(&bridgeRegisters_);
    bridge_.DisableInterrupts();

    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        engines_[engine].Reset(new (NonPagedPool)
                                   Engine(registers_, Bar(kFifoBar), engine, model_.descriptorSlots));
        if (!engines_[engine] || !engines_[engine]->pool.IsValid() || !engines_[engine]->writer.Init())
            return kRefused;
    }
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) {
        channels_[channel].Reset(new (NonPagedPool) DmaChannel(*this, channel, EngineOfChannel(channel)));
        if (!channels_[channel])
            return kRefused;
    }
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    if (!deferred_)
        return kRefused;
    if (const int32_t result = ConnectInterrupt(model_.driverName); result != kOk)
        return result;
    // The code writers keep the interrupt's handle, so they come after it.
    if (!CreateCodeWriters())
        return kNoMemory;
    if (!CreateDmaObject(false) || !commonBuffer_.Allocate(DmaObject(), kCommonBufferBytes))
        return kRefused;
    return model_.hasSerialPorts && !CreateSerialPorts() ? kRefused : kOk;
}

bool CV3Device::CreateCodeWriters()
{
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        codeWriters_[engine].Reset(new (NonPagedPool) QelCamCodeWriter(
            &registers_, kCodeData[engine], kCodeStatus[engine], InterruptHandle()));
        if (!codeWriters_[engine] ||
            !codeDispatcher_.AddWriter(kCodeWriterIds[engine], codeWriters_[engine].Get()))
            return false;
    }
    return true;
}

bool CV3Device::CreateSerialPorts()
{
    bool created = true;
    for (uint32_t port = 0; port < kSerialPortCount; ++port) {
        ports_[port].Reset(new (NonPagedPool, port, Name()) CComPortCslDevice(*this, port, registers_));
        if (ports_[port] && ports_[port]->Init()) {
            OsPrintk("V3: COM port initialized: %i\n", port);
        } else {
            OsPrintk("V3: Cannot initialize COM port: %i\n", port);
            created = false;
        }
    }
    return created;
}

/// Silences the board, its interrupt and the routines that it drives; the destructor frees the rest.
int32_t CV3Device::Cleanup()
{
    for (COwned<CComPortCslDevice>& port : ports_) {
        if (port)
            port->Cleanup();
    }
    if (registers_.IsMapped() && isDmaStarted_) {
        StopAllDma();
        registers_.Write(kBoardControl, kCleanupStatus);
    }
    if (registers_.IsMapped())
        bridge_.DisableInterrupts();
    DisconnectInterrupt();
    deferred_.Reset();
    for (COwned<DmaChannel>& channel : channels_) {
        if (channel)
            channel->CancelTimer();
    }
    for (COwned<Engine>& engine : engines_) {
        if (engine)
            engine->writer.Shutdown();
    }
    transfers_.FreeAll();
    return kOk;
}

int32_t CV3Device::GetProcInfoString(char* buffer)
{
    return OsSprintf(buffer, "%s", model_.typeLine);
}

// ---- Board commands: a request bit, then an interrupt for the word and one for the answer ----

int32_t CV3Device::SendBoardCommand(uint32_t word)
{
    CGuard turn(commandTurn_);
    {
        CSpinLockGuard guard(commandLock_);
        commandValue_ = word;
        commandAnswered_ = false;
        commandState_ = kCommandPending;
        commandDone_.Clear();
    }
    registers_.Write(kCommandControl, kCommandRequest);
    commandDone_.WaitFor(kLongTimeoutMs);

    CSpinLockGuard guard(commandLock_);
    commandState_ = kCommandIdle;
    return commandAnswered_ ? static_cast<int32_t>(commandValue_ & 0xFFFF) : kRefused;
}

void CV3Device::OnCommandDpc(unsigned)
{
    CDpcSpinLockGuard guard(commandLock_);
    if (registers_.Read(kCommandStatus) & kCommandEvent) {
        if (commandState_ == kCommandPending) {
            registers_.Write(kCommandStatus, kCommandEvent);
            registers_.Write(kCommandData, commandValue_);
            commandState_ = kAnswerPending;
        } else if (commandState_ == kAnswerPending) {
            commandValue_ = registers_.Read(kCommandData) & 0xFFFF;
            commandAnswered_ = true;
            commandState_ = kCommandIdle;
            commandDone_.Set();
        }
    }
    if (commandState_ != kCommandIdle)
        registers_.Write(kCommandControl, kCommandRequest);
}

// ---- Open files ----

void CV3Device::ReleaseOwner(uint32_t ownerKey)
{
    {
        CSpinLockGuard guard(channelLock_);
        for (COwned<DmaChannel>& channel : channels_) {
            if (channel && channel->IsOwnedBy(ownerKey))
                channel->Stop(true);
        }
    }
    for (COwned<DmaChannel>& channel : channels_) {
        if (channel)
            channel->CancelTimer();
    }
    transfers_.FreeOwnedBy(ownerKey);
    DropDeletedTransfers();
}

void CV3Device::OnLastRelease()
{
    isFirmwareLoaded_ = false;
    hfm_.Free();
    hfmBytes_ = 0;
}

void CV3Device::PostToGrabbers(uint32_t channelMask, const KernelEvent& event)
{
    CSpinLockGuard guard(channelLock_);
    for (uint32_t number = 0; number < kChannelCount; ++number) {
        if (!(channelMask >> number & 1))
            continue;
        if (channels_[number]->EventList() >= 0)
            channels_[number]->Post(event.signal, event.value, event.value2);
        else
            EventLists().PostToAll({event.signal, 2, number});
    }
}

Register CV3Device::ChannelRegister(uint32_t channel, Register reg) const
{
    constexpr uint32_t kOddChannelStride = 0x1000;
    const bool perChannel =
        reg.offset == 0x4000 || reg.offset == 0x12000 || reg.offset == 0x1C000 || reg.offset == 0x1E000;
    const uint32_t localOffset = model_.engineCount > 1 ? EngineOfChannel(channel) * kEngineStride : 0;
    return Register{reg.offset + localOffset + (perChannel && channel % 2 ? kOddChannelStride : 0)};
}

} // namespace V3
