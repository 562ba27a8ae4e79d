// Drives the Pellian Quelt core through its device node, as the driver library does.
#pragma once

#include "protocol/FilterRequests.h"
#include "sim/boards/BoardTable.h"
#include "sim/boards/bt878/JaskBoard.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace Testing {

using namespace Protocol::Filter;
using namespace std::chrono_literals;
using Sim::PixelFormat;
using ::testing::ElementsAre;
using Access = Sim::Board::Access;
using Words = std::vector<uint32_t>;

constexpr int32_t kRefused = -1;
constexpr int32_t kInvalid = -22;
constexpr int32_t kNotImplemented = -38;
constexpr uint32_t kNoPosition = 0xFFFFFFFF;
constexpr uint32_t kGpioData = 0x200;

/// The model, with its board locked until the end of the statement: `Locked(board)->Chip()`.
template <typename Model>
class Locked {
public:
    explicit Locked(Model& model) : model_(model), access_(model) {}
    Model* operator->() const { return &model_; }

private:
    Model& model_;
    Access access_;
};

constexpr CardHeader BoardHeader(uint32_t card = 0, uint32_t chip = kUnused)
{
    return {kUnused, card, chip, kUnused};
}

/// Plugs in a board with other fittings than those of the board table.
template <typename Model>
Model& PlugFitted(Sim::Machine& machine, const Sim::PellianFittings& fittings)
{
    return static_cast<Model&>(
        machine.Plug({"fitted", "", "pellianquelt", Sim::MakeBoard<Model>(fittings), "", true}));
}

/// An open filter device, and memory that outlives it.
class Process : private std::deque<std::vector<uint8_t>>, public DeviceClient {
public:
    explicit Process(Sim::Machine& machine)
        : DeviceClient(machine, "/dev/unitqfilter0"), clock_(machine.GetClock())
    {
    }

    /// Passes `result` on once the interrupt and deferred routines have done all that is due.
    template <typename Result>
    Result Settled(Result result)
    {
        clock_.Settle();
        return result;
    }

    /// Memory that starts `pageOffset` bytes into a page and holds kUntouched.
    std::span<uint8_t> Allocate(size_t sizeBytes, size_t pageOffset = 0);
    static constexpr uint8_t kUntouched = 0xEE;

    CardInfo Info(uint32_t card = 0);
    uint32_t ReadRegister(uint32_t address, uint32_t chip = 0);
    int32_t WriteRegister(RegisterWrite write, uint32_t chip = 0);

private:
    Sim::Clock& clock_;
};

struct Image {
    uint32_t width = 96;
    uint32_t frameLines = 64;
    PixelFormat format = PixelFormat::Bgr24;
    GrabMode mode = GrabMode::Frame;
    bool bottomUp = false;
    bool ntsc = false;
    bool sVideo = false;
    // For PixelFormat::PlanarYuv.
    uint32_t chromaDivisor = 2;
    uint32_t chromaLineDivisor = 1;
    bool swapChroma = false;

    bool IsFrame() const;
    uint32_t Height() const { return IsFrame() ? frameLines : frameLines / 2; }
    uint32_t PlaneCount() const { return format == PixelFormat::PlanarYuv ? 3 : 1; }
    uint32_t LineBytes(uint32_t plane) const;
    /// Leaves a gap behind each line, which must stay untouched.
    uint32_t Pitch(uint32_t plane) const { return LineBytes(plane) + 8; }
    uint32_t Rows(uint32_t plane) const { return Height() / (plane == 0 ? 1 : chromaLineDivisor); }
};

/// The register code that makes a chip deliver the image from one of its own four inputs.
Words ChipSettings(const Image& image, uint32_t input);

/// A channel with its codes, its event list and its surfaces, ready to start.
class Channel {
public:
    static constexpr uint32_t kOwnerTag = 8;

    Channel(Process& process, const CardHeader& header, const Image& image = {}, uint32_t surfaceCount = 4);

    const CardHeader header;
    const Image image;
    Words transfers;
    /// What a schedule names the surfaces by, in the order of its positions.
    Words slots;
    Words buffers;

    int32_t SendCode(uint32_t index, const Words& words, ListTarget target = ListTarget::ChannelCode);
    /// What the constructor sent for a surface.
    TransferRequest TransferFor(uint32_t position) const;
    /// Deletes the channel's transfers and schedules only the one made from `transfer`.
    void FillOnly(const TransferRequest& transfer);
    ScheduleRequest Record(ScheduleOperation operation) const;
    int32_t Send(const ScheduleRequest& request);
    int32_t Start(uint32_t frames, uint32_t flags = 0, uint32_t sequences = 1);
    int32_t Stop() { return Send(Record(ScheduleOperation::SetFrameCount)); }
    int32_t SetTriggers(TriggerMode sequence, TriggerMode phase, uint32_t periodUs, TriggerLine line = {},
                        TriggerLine endLine = {});

    KernelEvent NextEvent() { return process_.Settled(process_.NextEvent(eventList_)); }
    Words SignalsUntil(uint32_t last) { return process_.Settled(process_.SignalsUntil(eventList_, last)); }
    Words PendingSignals();
    /// The position of the next surface that is filled.
    uint32_t NextFilled();

    uint32_t SurfaceKeyAt(uint32_t position) const;
    uint32_t Surface(Protocol::BufferOperation operation, uint32_t position, uint32_t plane = 0);
    Protocol::BufferState State(uint32_t position);
    /// Checks every byte of the surface against the camera, and answers the number of its frame.
    uint32_t ExpectPicture(uint32_t position, uint32_t connector);

private:
    void AddSurface(uint32_t position);
    std::vector<uint8_t> ExpectedPlane(const Sim::TestCard& card, uint32_t plane, bool firstField) const;

    Process& process_;
    uint32_t eventList_;
    std::vector<std::span<uint8_t>> planes_;
};

} // namespace Testing
