// How the boards of the Zanthe generation lay out a table for their banks.
#include "boards/video/zanthe/BoardEbon.h"

#include <gmock/gmock.h>

#include <cstring>

namespace Driver {
namespace {

using testing::ElementsAre;

/// Keeps the table that the board would send, instead of sending it.
template <typename Board>
class TableRecorder : public Board {
public:
    TableRecorder() : Board(nullptr) {}

    bool DeviceIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                  uint32_t outputSize) override
    {
        EXPECT_EQ(code, IOCTL_TQ_WRITE_LUT);
        EXPECT_EQ(inputSize, sizeof offset);
        std::memcpy(&offset, input, sizeof offset);
        const auto* bytes = static_cast<const uint8_t*>(output);
        table.assign(bytes, bytes + outputSize);
        return true;
    }

    template <typename Entry>
    std::vector<uint32_t> Entries(std::initializer_list<size_t> indexes) const
    {
        std::vector<uint32_t> entries;
        for (const size_t index : indexes) {
            Entry entry;
            std::memcpy(&entry, table.data() + index * sizeof entry, sizeof entry);
            entries.push_back(entry);
        }
        return entries;
    }

    uint32_t offset = 0;
    std::vector<uint8_t> table;
};

TEST(ZantheLutFormats, TheFamilyBaseWritesTablesOf1024Words)
{
    std::vector<uint8_t> bytes(1024);
    std::vector<uint16_t> words(1024);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i < 256 ? i : 255 - i % 256);
        words[i] = static_cast<uint16_t>(3 * i);
    }
    TableRecorder<CBoardZanthe> board;
    ASSERT_EQ(board.WriteLutTable(3, bytes.data(), CBoardZanthe::kBytes256), TQ_OK);
    EXPECT_EQ(board.offset, 3u << 12);
    EXPECT_EQ(board.table.size(), 4096u);
    EXPECT_THAT(board.Entries<uint32_t>({0, 3, 4, 1020, 1023}), ElementsAre(0, 0, 4, 1020, 1020));

    ASSERT_EQ(board.WriteLutTable(0, words.data(), CBoardZanthe::kWords1024), TQ_OK);
    EXPECT_THAT(board.Entries<uint32_t>({0, 1, 1023}), ElementsAre(0, 3, 3069));
    ASSERT_EQ(board.WriteLutTable(0, words.data(), CBoardZanthe::kWords256), TQ_OK);
    EXPECT_THAT(board.Entries<uint32_t>({3, 4, 1023}), ElementsAre(0, 3, 765));
    ASSERT_EQ(board.WriteLutTable(0, bytes.data(), CBoardZanthe::kBytes1024), TQ_OK);
    EXPECT_THAT(board.Entries<uint32_t>({1, 255, 256}), ElementsAre(4, 1020, 1020));
}

TEST(ZantheLutFormats, TheEbonWritesOnly256EntriesAsTheyAre)
{
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    TableRecorder<CBoardEbon> board;
    ASSERT_EQ(board.WriteLutTable(5, bytes.data(), CBoardZanthe::kBytes256), TQ_OK);
    EXPECT_EQ(board.offset, 5u * 512);
    EXPECT_EQ(board.table.size(), 512u);
    EXPECT_THAT(board.Entries<uint16_t>({0, 1, 255}), ElementsAre(0, 1, 255));

    board.table.clear();
    for (const auto format : {CBoardZanthe::kWords1024, CBoardZanthe::kWords256, CBoardZanthe::kBytes1024})
        EXPECT_EQ(board.WriteLutTable(5, bytes.data(), format), TQ_BAD_PARAMETER);
    EXPECT_TRUE(board.table.empty()) << "nothing was sent";
}

} // namespace
} // namespace Driver
