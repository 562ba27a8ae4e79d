#include "ZantheRig.h"

namespace {

constexpr uint32_t kWriteEnable = 0x600;
constexpr uint32_t kReadStatus = 0x500;

uint32_t WriteByte(uint32_t address, uint8_t byte)
{
    return 0x12000000 | address << 8 | byte;
}

uint32_t ReadByte(uint32_t address)
{
    return 0x13000000 | address << 8;
}

TEST(ZantheSerialMemory, KeepsWhatIsWrittenUpToItsEnd)
{
    ZantheRig rig;
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_EEPROM_BLOCK, uint32_t{2040}, bytes), 0);
    Bytes read(8);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{2040}, read), 0);
    EXPECT_EQ(read, bytes);

    const size_t before = rig.Board()->SerialCommands().size();
    Bytes tooMany(9);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_EEPROM_BLOCK, uint32_t{2040}, tooMany), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0xFFFFFFFF}, read), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0}, Bytes()), 0);
    EXPECT_EQ(rig.Board()->SerialCommands().size(), before);
}

TEST(ZantheSerialMemory, WritesByteByByteAndWaitsForEachWrite)
{
    ZantheRig rig;
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_WRITE_EEPROM_BLOCK, uint32_t{16}, Bytes{0xA1, 0xB2, 0xC3}), 0);
    // The simulated memory reports a write in progress for two status reads.
    const Words perByte[] = {
        {kWriteEnable, WriteByte(16, 0xA1), kReadStatus, kReadStatus, kReadStatus},
        {kWriteEnable, WriteByte(17, 0xB2), kReadStatus, kReadStatus, kReadStatus},
        {kWriteEnable, WriteByte(18, 0xC3), kReadStatus, kReadStatus, kReadStatus},
    };
    Words expected;
    for (const Words& words : perByte)
        expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(rig.Board()->SerialCommands(), expected);
    EXPECT_EQ(Bytes(rig.Board()->SerialMemory().begin() + 16, rig.Board()->SerialMemory().begin() + 19),
              (Bytes{0xA1, 0xB2, 0xC3}));
}

TEST(ZantheSerialMemory, ReadsOneCommandForEachByte)
{
    ZantheRig rig;
    Bytes read(4);
    ASSERT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0}, read), 0);
    EXPECT_EQ(rig.Board()->SerialCommands(), (Words{ReadByte(0), ReadByte(1), ReadByte(2), ReadByte(3)}));
    EXPECT_EQ(read, Bytes(rig.Board()->SerialMemory().begin(), rig.Board()->SerialMemory().begin() + 4));
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WAIT_EEPROM_IDLE), 0);
}

TEST(ZantheSerialMemory, GivesUpOnAnInterfaceThatIsNeverReady)
{
    ZantheRig rig;
    rig.Board()->Faults().stuckReadyBit = true;
    Bytes read(4);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0}, read), -1);
    rig.Board()->Faults().stuckReadyBit = false;
    // The request was withdrawn, so the next one can start.
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_EEPROM_BLOCK, uint32_t{0}, read), 0);
}

} // namespace
