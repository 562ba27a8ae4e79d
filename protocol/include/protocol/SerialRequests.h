// The requests of a camera's serial port, and those that a port sends to its board.
#pragma once

#include "protocol/Envelope.h"

namespace Protocol {

constexpr uint32_t SerialCode(uint32_t function)
{
    return 0x1B0000 | function << 2;
}

} // namespace Protocol

// A port answers "not implemented" to every other code.
constexpr uint32_t IOCTL_SERIAL_SET_BAUD_RATE = Protocol::SerialCode(1);    ///< input: the rate
constexpr uint32_t IOCTL_SERIAL_SET_LINE_CONTROL = Protocol::SerialCode(3); ///< input: SerialLineControl
constexpr uint32_t IOCTL_SERIAL_SET_TIMEOUTS = Protocol::SerialCode(7);     ///< input: SerialTimeouts
constexpr uint32_t IOCTL_SERIAL_PURGE = Protocol::SerialCode(19);           ///< input: kPurge bits
constexpr uint32_t IOCTL_SERIAL_GET_COMMSTATUS = Protocol::SerialCode(27);  ///< output: SerialStatus
/// Output: kSerialPortSignature.
constexpr uint32_t IOCTL_TQ_COM_IDENTIFY = TQ_IOCTL_CODE(0xC00, TQ_METHOD_DIRECT);

// To the board; the input is the port's number.
constexpr uint32_t IOCTL_TQ_COM_CONFIG = TQ_IOCTL_CODE(0xC09, TQ_METHOD_DIRECT);
constexpr uint32_t IOCTL_TQ_COM_SHUTDOWN = TQ_IOCTL_CODE(0xC11, TQ_METHOD_DIRECT);

static_assert(IOCTL_SERIAL_GET_COMMSTATUS == 0x1B006C && IOCTL_TQ_COM_CONFIG == 0x223024);

namespace Protocol {

constexpr uint32_t kSerialPortSignature = 63;

constexpr uint32_t kPurgeReceived = 0x8;
constexpr uint32_t kPurgeAll = 0xF;

enum class Parity : uint8_t { None, Odd, Even, Mark, Space };

struct SerialLineControl {
    uint8_t stopBits; ///< 0 stands for one
    Parity parity;
    uint8_t wordLength;
};
static_assert(sizeof(SerialLineControl) == 3);

constexpr uint32_t kNoSerialTimeout = 0xFFFFFFFF;

/// In milliseconds.
struct SerialTimeouts {
    uint32_t readInterval;
    uint32_t readTotalMultiplier;
    uint32_t readTotalConstant;
    uint32_t writeTotalMultiplier;
    uint32_t writeTotalConstant;
};
static_assert(sizeof(SerialTimeouts) == 20);

enum SerialError : uint32_t { kFramingError = 0x02, kQueueOverrun = 0x08, kParityError = 0x10 };

struct SerialStatus {
    uint32_t errors; ///< SerialError bits since the last request
    uint32_t holdReasons;
    uint32_t bytesReceived;
    uint32_t bytesToSend;
    uint8_t endOfFile;
    uint8_t waitForImmediate;
    uint8_t padding[2];
};
static_assert(sizeof(SerialStatus) == 20);

/// What a UART can do.
struct SerialProperties {
    uint16_t packetLength;
    uint16_t packetVersion;
    uint32_t serviceMask;
    uint32_t reserved;
    uint32_t maxTxQueue;
    uint32_t maxRxQueue;
    uint32_t maxBaud;
    uint32_t providerSubtype;
    uint32_t providerCapabilities;
    uint32_t settableParameters;
    uint32_t settableBaud;
    uint16_t settableData;
    uint16_t settableStopParity;
    uint32_t currentTxQueue;
    uint32_t currentRxQueue;
    uint32_t providerSpecific[3];
};
static_assert(sizeof(SerialProperties) == 64);

} // namespace Protocol
