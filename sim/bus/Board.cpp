#include "sim/bus/Board.h"

#include "sim/Machine.h"

namespace Sim {

Board::Access::Access(Board& board) : board_(board), lock_(board.mutex_)
{
    board_.GetMachine().Dma().BeginGathering();
}

Board::Access::~Access()
{
    // What the board wrote reaches memory before its interrupt can tell anyone.
    board_.GetMachine().Dma().EndGathering();
    for (PciFunction& function : board_.functions_)
        function.UpdateInterrupt();
}

Time Board::Now() const
{
    return GetMachine().GetClock().Now();
}

void Board::After(Duration delay, std::function<void()> event)
{
    GetMachine().GetClock().After(delay, [this, event = std::move(event)] {
        const Access access(*this);
        event();
    });
}

bool Board::DmaWrite(uint64_t busAddress, std::span<const uint8_t> data)
{
    GetMachine().GetClock().KeepPace();
    return GetMachine().Dma().Write(busAddress, data);
}

bool Board::DmaRead(uint64_t busAddress, std::span<uint8_t> data)
{
    return GetMachine().Dma().Read(busAddress, data);
}

bool Board::DmaWriteWord(uint64_t busAddress, uint32_t word)
{
    return GetMachine().Dma().Write(busAddress, {reinterpret_cast<const uint8_t*>(&word), sizeof word});
}

uint32_t Board::DmaReadWord(uint64_t busAddress)
{
    uint32_t word = ~0u;
    DmaRead(busAddress, {reinterpret_cast<uint8_t*>(&word), sizeof word});
    return word;
}

void BoardTimer::StartPeriodic(Duration firstDelay, Duration period)
{
    Stop();
    pending_ = board_.GetMachine().GetClock().After(
        firstDelay, [this, start = ++startCount_, period] { Fire(start, period); });
}

void BoardTimer::Stop()
{
    if (pending_)
        board_.GetMachine().GetClock().Cancel(*pending_);
    pending_.reset();
}

void BoardTimer::Fire(uint64_t start, Duration period)
{
    const Board::Access access(board_);
    // The timer may have been stopped while this run was waiting for the board.
    if (!pending_ || start != startCount_)
        return;
    pending_.reset();
    if (period != Duration::zero())
        StartPeriodic(period, period);
    event_();
}

} // namespace Sim
