#include "Rig.h"

TEST(WardelBoard, WritesTheEepromInWholeWordsAndCachesOnlyWhatItTook)
{
    Rig rig;
    const Bytes before = rig.Board()->Eeprom().Contents();
    Bytes expected = before;
    std::ranges::copy(Bytes{1, 2}, expected.begin() + 287);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, 287, Bytes{1, 2}), 0);
    EXPECT_EQ(rig.Board()->Eeprom().Contents(), expected);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, 511, Bytes(2)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_READ_NVMEMORY, -1, Bytes(2)), -1);

    rig.Board()->Faults().stuckReadyBit = true;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_NVMEMORY, 0, Bytes{9, 9}), -1);
    Bytes cached(kEepromBytes);
    rig.client.Require(IOCTL_TQ_READ_NVMEMORY, 0, cached);
    EXPECT_EQ(cached, expected);
}
