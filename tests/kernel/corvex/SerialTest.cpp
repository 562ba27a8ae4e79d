// The camera serial ports of the Corvex boards.
#include "protocol/SerialRequests.h"
#include "support/corvex/CorvexRig.h"

#include <array>
#include <utility>

using namespace Protocol::Corvex;
using namespace Testing;

namespace {

TEST(CorvexSerial, StartsAtNineThousandSixHundredBaudForOneFile)
{
    CorvexRig rig("cfa");
    DeviceClient port(rig.machine, "cxcfae", 128);
    EXPECT_EQ(port.Query(IOCTL_TQ_COM_IDENTIFY), Protocol::kSerialPortSignature);
    EXPECT_EQ(rig.Board()->Uart(0).Divisor(), 649u);
    EXPECT_THROW(DeviceClient(rig.machine, "cxcfae", 128), std::runtime_error);
    EXPECT_EQ(rig.machine.Core("cxcfae").Open(128).status, -13);
    EXPECT_EQ(rig.machine.Core("cxcfae").Open(129).status, -22);

    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{31250}), -22);
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{115200}), 0);
    EXPECT_EQ(rig.Board()->Uart(0).Divisor(), 52u);
    EXPECT_EQ(port.Request(Protocol::SerialCode(20), uint32_t{0}), -38);
}

TEST(CorvexSerial, TakesAnyTimeOutsButAllOfThemInfinite)
{
    CorvexRig rig("cfa");
    DeviceClient port(rig.machine, "cxcfae", 128);
    constexpr uint32_t kNone = 0xFFFFFFFF;
    const std::pair<std::array<uint32_t, 5>, int32_t> cases[] = {
        {{kNone, kNone, kNone, kNone, kNone}, -22},
        {{kNone, 0, 0, 0, 0}, 0},
        {{kNone, kNone, kNone, kNone, 0}, 0},
        {{10, 2, 100, 2, 100}, 0},
    };
    for (const auto& [timeouts, answer] : cases)
        EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_TIMEOUTS, timeouts), answer);
    const std::array<uint32_t, 4> tooShort{};
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_TIMEOUTS, tooShort), -1);
}

TEST(CorvexSerial, SendsLongWritesFifteenCharactersAtATime)
{
    CorvexRig rig("quillo");
    DeviceClient port(rig.machine, "cxquillo", 128);
    rig.Board()->Uart(0).echoes = true;
    Bytes text(300);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>('A' + i % 26);
    EXPECT_EQ(port.File().Write(text.data(), static_cast<uint32_t>(text.size())), 300);
    // The write is done when the UART has taken the last characters, before they have gone out.
    rig.machine.GetClock().Advance(std::chrono::milliseconds(5));

    size_t sent = 0;
    {
        auto board = rig.Board();
        for (const auto& burst : board->Uart(0).bursts) {
            EXPECT_LE(burst.size(), 15u);
            sent += burst.size();
        }
    }
    EXPECT_EQ(sent, 300u);
    Bytes echoed(255);
    EXPECT_EQ(port.File().Read(echoed.data(), static_cast<uint32_t>(echoed.size())), 255);
    EXPECT_TRUE(std::equal(echoed.begin(), echoed.end(), text.begin()));
}

TEST(CorvexSerial, HasASecondPortOnlyOnTheTolvane)
{
    {
        CorvexRig rig("tolvane");
        DeviceClient first(rig.machine, "cxb2", 128);
        DeviceClient second(rig.machine, "cxb2", 129);
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_CONFIG, uint32_t{1}), 0);
        // The 3G boards count their UART clock in periods of 8 ns.
        EXPECT_EQ(rig.Board()->Uart(1).Divisor(), 812u);
    }
    CorvexRig rig("osker");
    EXPECT_EQ(rig.machine.Core("cxfm1").Open(129).status, -22);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_CONFIG, uint32_t{1}), -1);
}

} // namespace

namespace {

TEST(CorvexSerial, ReportsWhatWentWrongOnTheLine)
{
    CorvexRig rig("fenn");
    DeviceClient port(rig.machine, "cxb1", 128);
    {
        auto board = rig.Board();
        board->Uart(0).RaiseErrors(Sim::CslUart::kBadFrame);
        board->Uart(0).Receive('x');
    }
    rig.machine.GetClock().Advance(std::chrono::milliseconds(1));
    const auto status = port.Query<Protocol::SerialStatus>(IOCTL_SERIAL_GET_COMMSTATUS);
    EXPECT_EQ(status.errors, Protocol::kFramingError);
    EXPECT_EQ(status.bytesReceived, 1u);
    EXPECT_EQ(port.Query<Protocol::SerialStatus>(IOCTL_SERIAL_GET_COMMSTATUS).errors, 0u);
}

} // namespace
