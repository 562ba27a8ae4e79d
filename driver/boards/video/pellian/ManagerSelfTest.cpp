// The maintenance entry: one command on one card of the filter device, with boards of its own.
#include "api/Library.h"
#include "api/os/CommonMemory.h"
#include "boards/video/pellian/FilterDevice.h"
#include "boards/video/pellian/PellianBoards.h"

#include <algorithm>

using namespace Driver;

namespace {

constexpr uint32_t kNoOpCommands[] = {TQ_SELF_TEST_CHECK_BUS,        TQ_SELF_TEST_CHECK_MEMORY,
                                      TQ_SELF_TEST_CHECK_INTERRUPTS, TQ_SELF_TEST_CHECK_DMA,
                                      TQ_SELF_TEST_CHECK_VIDEO,      TQ_SELF_TEST_CHECK_IO};

TqStatus RunCommand(CBoardVsh& board, const uint32_t* arguments, uint32_t command)
{
    const bool isNvCommand =
        command == TQ_SELF_TEST_WRITE_NV_WORD_PAIR || command == TQ_SELF_TEST_WRITE_NV_WORD;
    if (!isNvCommand)
        return std::ranges::find(kNoOpCommands, command) != std::end(kNoOpCommands) ? TQ_NO_BOARD_FOUND
                                                                                    : TQ_BAD_PARAMETER;
    if (board.GetBoardType() != TQ_BoardType_PELLIAN_JASK || !arguments)
        return TQ_BAD_PARAMETER;
    if (command == TQ_SELF_TEST_WRITE_NV_WORD_PAIR)
        return board.WriteNvWordPair(arguments[0], arguments[2], arguments[1]);
    return board.WriteNvWord(arguments[0], arguments[1]);
}

TqStatus SelfTest(uint32_t boardIndex, const uint32_t* arguments, uint32_t command)
{
    CFilterDevice filter;
    CMutex driverMutex(kDriverMutexName);
    const std::lock_guard driverLock(driverMutex);
    WaitForCommonMemory();

    // The list closes its boards before the filter goes.
    BoardList boards;
    TQ_TRY(filter.EnumerateBoards(boards, true));
    const BoardPtr board = boards.Get(boardIndex);
    if (!board)
        return TQ_NO_BOARD_FOUND;
    return RunCommand(static_cast<CBoardVsh&>(*board), arguments, command);
}

} // namespace

TqStatus TqManagerSelfTest(uint32_t boardIndex, uint32_t* arguments, uint32_t, uint32_t command)
{
    return Guarded([&] { return SelfTest(boardIndex, arguments, command); });
}
