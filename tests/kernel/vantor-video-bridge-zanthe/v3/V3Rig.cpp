#include "V3Rig.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kGuard = 0xEE;

} // namespace

V3Rig::V3Rig(const std::string& name)
    : machine({name}), client(machine, "/dev/" + name + "0"), list(client.CreateEventList())
{
    std::string file = name;
    file[0] = static_cast<char>(std::toupper(file[0]));
    client.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware(file + ".hfm"));
}

V3Rig::V3Rig(const Sim::BoardType& type, const Bytes& firmware)
    : client(Booted(machine, type), "/dev/" + type.name + "0"), list(client.CreateEventList())
{
    client.Require(IOCTL_TQ_LOAD_FIRMWARE, firmware);
}

Testing::SimulatedMachine& V3Rig::Booted(Testing::SimulatedMachine& machine, const Sim::BoardType& type)
{
    machine.Plug(type);
    machine.Boot();
    return machine;
}

void V3Rig::SendCode(uint32_t channel, const Words& pairs)
{
    Words list{kCodeWriterIds[channel == 2 || channel == 3 ? 1 : 0]};
    list.insert(list.end(), pairs.begin(), pairs.end());
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {}, list);
}

void V3Rig::Configure(uint32_t channel, uint32_t count, uint32_t width, uint32_t height)
{
    SendCode(channel, {CommandWord(Opcode::Width, channel), width, CommandWord(Opcode::Height, channel),
                       height, CommandWord(Opcode::Count, channel), count});
}

TransferRequest V3Rig::ImageTransfer(int32_t slot, uint32_t buffer, uint32_t width, uint32_t height)
{
    TransferRequest request{};
    request.lineBytes = width;
    request.lineCount = height;
    request.pitchBytes = width;
    request.statusKind = 1;
    request.surfaceSlot = slot;
    request.planeCount = 1;
    request.firstLineOffset = kGuardBytes;
    request.buffers[0] = buffer;
    return request;
}

void V3Rig::AddSurfaces(size_t count, uint32_t width, uint32_t height)
{
    for (; count > 0; --count) {
        const auto slot = static_cast<uint32_t>(transfers.size());
        client.Require(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, slot, 0, 0});
        buffers.push_back(client.LockBuffer(memory.emplace_back(width * height + 2 * kGuardBytes, kGuard)));
        transfers.push_back(
            client.Query(IOCTL_TQ_CREATE_TRANSFER, ImageTransfer(slot, buffers.back(), width, height)));
    }
}

int32_t V3Rig::Start(uint32_t channel, uint32_t flags, const Words& chosen)
{
    if (!fallback)
        fallback = client.Query(IOCTL_TQ_CREATE_TRANSFER, ImageTransfer(-1, 0));
    const Words& indexes = chosen.empty() ? transfers : chosen;
    ControlRequest request{};
    request.operation = kStartChannel;
    request.channel = channel;
    request.eventList = list;
    request.fallbackTransfer = *fallback;
    request.clusterFlags = flags;
    request.timeoutMs = 1000;
    request.transferCount = static_cast<uint32_t>(indexes.size());
    Words words(offsetof(ControlRequest, transfers) / sizeof(uint32_t));
    std::memcpy(words.data(), &request, offsetof(ControlRequest, transfers));
    words.insert(words.end(), indexes.begin(), indexes.end());
    words.resize(std::max(words.size(), sizeof request / sizeof(uint32_t)));
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
}

int32_t V3Rig::Stop(uint32_t channel)
{
    ControlRequest request{};
    request.operation = kStopChannel;
    request.channel = channel;
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, request);
}

bool V3Rig::GuardsIntact(size_t surface) const
{
    const Bytes& bytes = memory[surface];
    const auto isGuard = [](uint8_t byte) { return byte == kGuard; };
    return std::all_of(bytes.begin(), bytes.begin() + kGuardBytes, isGuard) &&
           std::all_of(bytes.end() - kGuardBytes, bytes.end(), isGuard);
}
