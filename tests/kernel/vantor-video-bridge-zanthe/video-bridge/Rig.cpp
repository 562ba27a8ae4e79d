#include "Rig.h"

#include <cstring>

Rig::Rig(const std::string& name, bool loadsFirmware)
    : machine({name}), client(machine, "/dev/" + name + "0"), list(client.CreateEventList())
{
    if (!loadsFirmware)
        return;
    client.Require(IOCTL_TQ_LOAD_FIRMWARE,
                   Testing::ReadFirmware(name == "talvo" ? "Talvo.hfm" : "Wardel.hfm"));
    SetPictureSize(0, kWidth, kHeight);
}

void Rig::SetPictureSize(uint32_t grabber, uint32_t width, uint32_t height)
{
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {},
                   Words{kCodeList, CommandWord(Opcode::Width, grabber), width,
                         CommandWord(Opcode::Height, grabber), height});
}

ImageTransferRequest Rig::GreyTransfer(int32_t slot, uint32_t buffer)
{
    ImageTransferRequest request{};
    request.lineBytes[0] = kWidth;
    request.lineCount = kHeight;
    request.surfaceSlot = slot;
    request.planeCount = 1;
    request.lineDivisors[0] = 1;
    request.buffers[0] = buffer;
    return request;
}

void Rig::AddSurfaces(size_t count)
{
    for (; count > 0; --count) {
        const auto slot = static_cast<uint32_t>(transfers.size());
        client.Require(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, slot, 0, 0});
        buffers.push_back(client.LockBuffer(memory.emplace_back(kWidth * kHeight)));
        transfers.push_back(client.Query(IOCTL_TQ_CREATE_TRANSFER, GreyTransfer(slot, buffers.back())));
    }
}

ControlRequest Rig::StartRequest(uint32_t frameCount, uint32_t clusterFlags)
{
    if (!fallback)
        fallback = client.Query(IOCTL_TQ_CREATE_TRANSFER, GreyTransfer(kNoSurface, 0));
    ControlRequest request{};
    request.eventList = list;
    request.fallbackTransfer = *fallback;
    request.clusterFlags = clusterFlags;
    request.timeoutMs = 1000;
    request.transferCount = static_cast<uint32_t>(transfers.size());
    request.grabCount = frameCount;
    return request;
}

int32_t Rig::Control(const ControlRequest& request)
{
    Words words(offsetof(ControlRequest, transfers) / sizeof(uint32_t));
    std::memcpy(words.data(), &request, offsetof(ControlRequest, transfers));
    words.insert(words.end(), transfers.begin(), transfers.end());
    words.resize(std::max(words.size(), sizeof request / sizeof(uint32_t)));
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
}

int32_t Rig::Control(Operation operation, uint32_t grabber)
{
    ControlRequest request{};
    request.operation = operation;
    request.grabber = grabber;
    return Control(request);
}

std::vector<BufferState> Rig::States()
{
    std::vector<BufferState> states;
    for (uint32_t slot = 0; slot < transfers.size(); ++slot) {
        states.push_back(client.Query<BufferState>(
            IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, slot, 0, 0}));
    }
    return states;
}

ClusterFetchReply Rig::Fetch(ClusterOperation operation, uint32_t reader, uint64_t after)
{
    return client.Query<ClusterFetchReply>(IOCTL_TQ_CLUSTER_REQUEST,
                                           ClusterRequest{after, operation, list, 0, 0, reader, 0});
}

int32_t Rig::ClusterCall(ClusterOperation operation, int32_t position, uint32_t reader, uint64_t stamp)
{
    return client.Request(IOCTL_TQ_CLUSTER_REQUEST,
                          ClusterRequest{stamp, operation, list, 0, position, reader, 0});
}
