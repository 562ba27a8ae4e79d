#include "sim/Machine.h"

#include "sim/boards/BoardTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <utility>

namespace Sim {
namespace {

constexpr int32_t kNoSuchNode = -2;
/// One fault can repeat for every line of every frame.
constexpr size_t kMaxFailures = 20;

std::atomic<Machine*> currentMachine = nullptr;

std::string LowerCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

void Fail(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Machine::Current().RecordFailure(text);
}

Machine::Machine(Clock::Mode mode) : clock_(mode)
{
    if (Machine* none = nullptr; !currentMachine.compare_exchange_strong(none, this))
        throw std::logic_error("this process has a simulated machine already");
}

Machine::~Machine()
{
    Shutdown();
    currentMachine = nullptr;
}

bool Machine::Exists()
{
    return currentMachine != nullptr;
}

Machine& Machine::Current()
{
    Machine* machine = currentMachine.load(std::memory_order_relaxed);
    if (!machine)
        throw std::logic_error("there is no simulated machine");
    return *machine;
}

Board& Machine::Plug(std::string_view boardName)
{
    return Plug(FindBoardType(boardName));
}

Board& Machine::Plug(const BoardType& type)
{
    const BoardSlot slot{*this, type.name, static_cast<uint32_t>(boards_.size() + 1),
                         NextSerialNumber(type.name)};
    // Built on the clock's thread, so that no event of the board can overtake its constructor.
    std::packaged_task<std::unique_ptr<Board>()> build([&] { return type.create(slot); });
    auto board = build.get_future();
    clock_.Post([&build] { build(); });
    clock_.Settle();
    boards_.push_back({type, board.get()});
    return *boards_.back().board;
}

std::vector<int32_t> Machine::Boot()
{
    std::vector<int32_t> results;
    for (PluggedBoard& plugged : boards_) {
        if (std::exchange(plugged.wasOffered, true))
            continue;
        for (PciFunction& function : plugged.board->Functions())
            results.push_back(Offer(plugged, function));
    }
    return results;
}

int32_t Machine::Remove(Board& board)
{
    PluggedBoard& plugged =
        *std::ranges::find(boards_, &board, [](auto& entry) { return entry.board.get(); });
    int32_t result = -1;
    for (; !plugged.accepted.empty(); plugged.accepted.pop_back())
        result = Core(plugged.type.core).RemoveDevice(*plugged.accepted.back());
    return result;
}

void Machine::Shutdown()
{
    // A DPC that a failed test still holds would keep the boards from going.
    hold_.Release();
    for (auto& [name, module] : modules_) {
        if (module.OpenFileCount() != 0)
            Fail("the machine shuts down while a file of %s is open", name.c_str());
    }
    for (auto plugged = boards_.rbegin(); plugged != boards_.rend(); ++plugged)
        Remove(*plugged->board);
    for (auto& [name, module] : modules_) {
        if (module.IsInitialised())
            module.Cleanup();
    }
    EndKernelThreads();
    if (!modules_.empty())
        ReportLeaks();
    // A timer that a core has left behind must not run after the core's code has gone.
    clock_.Stop();
    nodes_.clear();
    modules_.clear();
}

Module& Machine::Core(const std::string& driverName)
{
    const auto [entry, isNew] = modules_.try_emplace(driverName, clock_, driverName);
    if (isNew)
        initResults_[driverName] = entry->second.Init();
    return entry->second;
}

OpenResult Machine::Open(const std::string& path)
{
    const auto found = nodes_.find(path);
    if (found == nodes_.end())
        return {kNoSuchNode, nullptr};
    return found->second.module->Open(found->second.minor);
}

std::optional<std::string> Machine::ReadProc(const std::string& entry)
{
    for (auto& [name, module] : modules_) {
        if (std::optional<std::string> text = module.ReadProc(entry))
            return text;
    }
    return std::nullopt;
}

std::string Machine::KernelLog() const
{
    return kernelLog_.Text();
}

std::vector<std::string> Machine::TakeFailures()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void Machine::RecordFailure(const std::string& text)
{
    {
        const std::lock_guard lock(mutex_);
        if (failures_.size() == kMaxFailures)
            return;
        failures_.push_back(text);
    }
    std::fprintf(stderr, "simulated machine: %s\n", text.c_str());
    if (onFailure_)
        onFailure_(text);
}

void Machine::AppendToKernelLog(std::string_view text)
{
    kernelLog_.Append(text);
}

void Machine::StartKernelThread(Clock::Task routine)
{
    ++liveKernelThreads_;
    std::thread thread = clock_.StartThread([this, routine = std::move(routine)] {
        routine();
        --liveKernelThreads_;
    });
    const std::lock_guard lock(mutex_);
    kernelThreads_.push_back(std::move(thread));
}

uint32_t Machine::NextSerialNumber(const std::string& boardName) const
{
    // Five digits: three from the name and two for the count, so that a board keeps its number from run
    // to run and a saved source finds it again. Two names can give the same three digits; the later board
    // then takes the next number that no board of this machine has, which leaves the numbers of every
    // machine without such a pair as they are.
    uint32_t hash = 0;
    for (const char c : boardName)
        hash = hash * 31 + static_cast<uint8_t>(c);
    const auto earlier = std::ranges::count(boards_, boardName, [](auto& entry) { return entry.type.name; });
    uint32_t number = (100 + hash % 500) * 100 + 1 + static_cast<uint32_t>(earlier);
    const auto isTaken = [this](uint32_t candidate) {
        return std::ranges::any_of(
            boards_, [candidate](auto& entry) { return entry.board->SerialNumber() == candidate; });
    };
    while (isTaken(number))
        ++number;
    return number;
}

int32_t Machine::Offer(PluggedBoard& plugged, PciFunction& function)
{
    Module& module = Core(plugged.type.core);
    if (!module.IsInitialised())
        return initResults_.at(module.Name());
    const int32_t minor = module.AddedCount();
    const int32_t result = module.AddDevice(function);
    if (result == 0) {
        plugged.accepted.push_back(&function);
        CreateNode(plugged.type, module, minor);
    }
    return result;
}

void Machine::CreateNode(const BoardType& type, Module& module, int32_t minor)
{
    const std::string name =
        LowerCase(type.nodeName.empty() ? module.Registered().deviceName : type.nodeName);
    if (type.sharesNode)
        nodes_["/dev/" + name] = {&module, 0};
    else
        nodes_["/dev/" + name + std::to_string(minor)] = {&module, minor};
}

void Machine::EndKernelThreads()
{
    clock_.Settle();
    const bool haveEnded = liveKernelThreads_ == 0;
    for (std::thread& thread : std::exchange(kernelThreads_, {})) {
        if (haveEnded)
            thread.join();
        else
            thread.detach();
    }
    if (haveEnded)
        return;
    Fail("a kernel thread outlives its core");
    for (auto& [name, module] : modules_)
        module.Abandon();
}

void Machine::ReportLeaks()
{
    for (const std::string& leak : ledger_.Outstanding())
        Fail("left behind by the cores: %s", leak.c_str());
    if (const size_t pageCount = dma_.MappedPageCount())
        Fail("left behind by the cores: %zu x DMA page", pageCount);
}

} // namespace Sim
