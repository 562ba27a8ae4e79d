#pragma once

#include "framework/BaseDevice.h"
#include "framework/Queue.h"
#include "protocol/SerialRequests.h"

namespace Framework {

/// The 9-bit character that carries `byte` under a parity setting.
uint32_t ComPortParityBit(uint8_t byte, Protocol::Parity parity);
bool ComPortCheckParity(uint32_t character, Protocol::Parity parity);

/// A camera's serial port: all of it that does not depend on the UART.
class CComPortDevice : public CBaseDevice {
public:
    int32_t Cleanup() override { return kOk; }
    /// One file at a time; -13 for another. Opens the board too, and has it start the port.
    int32_t Open(FileSlot* file, int32_t flags) override;
    int32_t Release(FileSlot* file, int32_t flags) override;
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;
    /// Answers what has been received so far. Never waits.
    int32_t Read(void* buffer, uint32_t length) override;
    /// Waits until the UART has taken everything, or the process gets a signal, and answers the bytes
    /// taken. Writers take turns.
    int32_t Write(const void* buffer, uint32_t length) override;

    /// Keeps files out while the board uses the port itself. False when it is open or reserved.
    bool Reserve();
    void Unreserve();

    /// What a board does for IOCTL_TQ_COM_CONFIG: forgets input, errors and time-outs and starts the UART.
    int32_t Configure();

    virtual Protocol::SerialProperties SerialAdapterGetProperties() const = 0;
    virtual int32_t SerialAdapterShutdown() = 0;

protected:
    /// `board` must outlive the port.
    CComPortDevice(CBaseDevice& board, uint32_t portNumber) : board_(board), portNumber_(portNumber) {}

    virtual int32_t SerialAdapterInitialize() = 0;
    /// What IOCTL_TQ_COM_IDENTIFY answers.
    virtual uint32_t SerialAdapterSignature() const { return Protocol::kSerialPortSignature; }
    virtual int32_t SerialAdapterSetBaudRate(const IoRequest& request) = 0;
    virtual int32_t SerialAdapterSetLineControl(const IoRequest&) { return kNotImplemented; }
    /// Notes a setting that the UART's service is to apply between characters. Under the port's lock.
    virtual void SerialAdapterSetPending(uint32_t setting) = 0;
    /// Asks for an interrupt as soon as the transmitter is ready.
    virtual void SerialAdapterWakeUpTx() = 0;

    /// Hands a setting to the service and waits for SettingApplied, or for a signal to the process.
    int32_t SerialAdapterApplySetting(uint32_t setting);

    // For the UART's service, which holds the port's lock.

    /// Queues the low byte, even when the parity is wrong.
    void ReceiveCharacter(uint32_t character);
    void NoteErrors(uint32_t serialErrors) { errors_ |= serialErrors; }
    bool IsSending() const { return toSend_ != nullptr; }
    /// The next character, with its parity bit. The last one ends the write.
    uint32_t TakeCharacterToSend();
    void SettingApplied() { settingApplied_.Set(); }

    CSpinLock lock_;
    // Guarded by the lock.
    uint32_t baudRate_ = 9600;
    Protocol::SerialLineControl lineControl_{0, Protocol::Parity::None, 8};

private:
    static constexpr uint32_t kQueueSize = 256;
    static constexpr Protocol::SerialTimeouts kDefaultTimeouts{Protocol::kNoSerialTimeout, 0, 0, 0, 0};

    int32_t IoctlBoard(uint32_t code, uint32_t value);
    int32_t SetTimeouts(const IoRequest& request);
    int32_t Purge(const IoRequest& request);
    int32_t GetCommStatus(const IoRequest& request);
    void Reset();

    CBaseDevice& board_;
    uint32_t portNumber_;
    bool isOpen_ = false; ///< guarded by the device semaphore

    CMutex writerTurn_;
    CNotificationEvent writeDone_;
    CMutex settingTurn_;
    CNotificationEvent settingApplied_;

    // Guarded by the lock.
    CQueue<uint8_t, kQueueSize> received_;
    const uint8_t* toSend_ = nullptr;
    uint32_t toSendBytes_ = 0;
    uint32_t sentBytes_ = 0;
    uint32_t errors_ = 0;
    Protocol::SerialTimeouts timeouts_ = kDefaultTimeouts; ///< neither Read nor Write looks at them
};

} // namespace Framework
