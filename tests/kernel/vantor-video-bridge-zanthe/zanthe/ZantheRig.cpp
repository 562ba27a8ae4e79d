#include "ZantheRig.h"

#include <cstring>

ZantheRig::ZantheRig(const std::string& name, bool loadsFirmware)
    : machine({name}), client(machine, "/dev/" + name + "0"), list(client.CreateEventList()), name_(name)
{
    if (loadsFirmware)
        LoadFirmware();
}

void ZantheRig::LoadFirmware()
{
    client.Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware(name_ == "wenn" ? "wenn.bin" : "ebn2.bin"));
}

void ZantheRig::SetPicture(uint32_t camera, uint32_t width, uint32_t height)
{
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {},
                   Words{CommandWord(Opcode::Width, camera), width, CommandWord(Opcode::Height, camera),
                         height, CommandWord(Opcode::BufferStart, camera), kBufferLocation,
                         CommandWord(Opcode::Period, camera), 40000});
}

void ZantheRig::Go(uint32_t camera, uint32_t frameCount)
{
    client.Require(IOCTL_TQ_WRITE_REGISTER_LIST, {},
                   Words{CommandWord(Opcode::Count, camera), frameCount, CommandWord(Opcode::Go, camera), 0});
}

CreateTransferRequest ZantheRig::GreyTransfer(int32_t slot, uint32_t buffer)
{
    CreateTransferRequest request{};
    request.width = kWidth;
    request.height = kHeight;
    request.pitchBytes = kWidth;
    request.pixelSize = 1;
    request.imageBufferLocation = kBufferLocation;
    request.surfaceSlot = slot;
    request.planeCount = 1;
    request.buffers[0] = buffer;
    return request;
}

void ZantheRig::AddSurfaces(size_t count)
{
    for (; count > 0; --count) {
        const auto slot = static_cast<uint32_t>(transfers.size());
        client.Require(IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::Initialise, slot, 0, 0});
        buffers.push_back(client.LockBuffer(memory.emplace_back(kWidth * kHeight)));
        transfers.push_back(client.Query(IOCTL_TQ_CREATE_TRANSFER, GreyTransfer(slot, buffers.back())));
    }
}

AcquisitionControlRequest ZantheRig::StartRequest(uint32_t grabber, uint32_t clusterFlags)
{
    if (!fallback)
        fallback = client.Query(IOCTL_TQ_CREATE_TRANSFER, GreyTransfer(-1, 0));
    AcquisitionControlRequest request{};
    request.grabber = grabber;
    request.eventList = list;
    request.fallbackTransfer = *fallback;
    request.clusterFlags = clusterFlags;
    request.timeoutMs = 1000;
    request.digitiserUnit = grabber;
    request.transferCount = static_cast<uint32_t>(transfers.size());
    return request;
}

int32_t ZantheRig::Control(const AcquisitionControlRequest& request)
{
    Words words(offsetof(AcquisitionControlRequest, transfers) / sizeof(uint32_t));
    std::memcpy(words.data(), &request, offsetof(AcquisitionControlRequest, transfers));
    if (request.operation == AcquisitionOperation::Start)
        words.insert(words.end(), transfers.begin(), transfers.end());
    words.resize(std::max(words.size(), sizeof request / sizeof(uint32_t)));
    return client.Request(IOCTL_TQ_ACQUISITION_CONTROL, words);
}

int32_t ZantheRig::Connect(uint32_t grabber, uint32_t connector)
{
    AcquisitionControlRequest request{};
    request.operation = AcquisitionOperation::TieTimingUnit;
    request.grabber = grabber;
    request.timingUnit = connector;
    return Control(request);
}

void ZantheRig::Run(uint32_t frameCount, uint32_t clusterFlags)
{
    SetPicture(0);
    ASSERT_EQ(Connect(0, 0), 0);
    ASSERT_EQ(Control(StartRequest(0, clusterFlags)), 0);
    Go(0, frameCount);
}

std::vector<BufferState> ZantheRig::States()
{
    std::vector<BufferState> states;
    for (uint32_t slot = 0; slot < transfers.size(); ++slot) {
        states.push_back(client.Query<BufferState>(
            IOCTL_TQ_BUFFER_STATE, BufferStateRequest{BufferOperation::GetState, slot, 0, 0}));
    }
    return states;
}

ClusterFetchReply ZantheRig::Fetch(ClusterOperation operation, uint32_t reader, uint64_t after)
{
    ClusterRequest request{};
    request.tickStamp = after;
    request.operation = operation;
    request.reader = reader;
    return client.Query<ClusterFetchReply>(IOCTL_TQ_CLUSTER_REQUEST, request);
}

int32_t ZantheRig::ClusterCall(ClusterOperation operation, int32_t position, uint32_t reader, uint64_t stamp,
                               uint32_t grabber)
{
    ClusterRequest request{};
    request.tickStamp = stamp;
    request.operation = operation;
    request.cluster = grabber;
    request.position = position;
    request.reader = reader;
    return client.Request(IOCTL_TQ_CLUSTER_REQUEST, request);
}
