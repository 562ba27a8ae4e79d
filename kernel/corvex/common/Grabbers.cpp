// The grabber steps that the Corvex 2G and 3G engines take alike: starts, stops, resets, the event
// lists and the acquisition request.
#include "corvex/common/CorvexDevice.h"
#include "corvex/common/Registers.h"

namespace Corvex {

namespace Wire = Protocol::Corvex;

// ---- The acquisition request ----

int32_t CCorvexBoardDevice::IoctlAcquisition(const IoRequest& request)
{
    Wire::AcquisitionRequest input;
    if (!ReadAcquisitionRequest(request, input))
        return kRefused;
    switch (input.operation) {
    case Wire::Acquisition::Start: return StartAcquisition(request, input);
    case Wire::Acquisition::Stop: return StopAcquisition(input.grabber);
    case Wire::Acquisition::ConnectLine: return SetLineConnection(input, true);
    case Wire::Acquisition::DisconnectLine: return SetLineConnection(input, false);
    case Wire::Acquisition::SetEventList: return SetEventList(input);
    default: return kRefused;
    }
}

int32_t CCorvexBoardDevice::SetEventList(const Wire::AcquisitionRequest& input)
{
    GrabberCore& grabber = GrabberAt(input.grabber);
    CSpinLockGuard guard(grabberLock_);
    if (grabber.isRunning)
        return kRefused;
    grabber.eventList = input.eventList;
    return kOk;
}

int32_t CCorvexBoardDevice::HoldStart(const IoRequest& request, const Wire::AcquisitionRequest& input,
                                      GrabberList& list)
{
    if (input.count == 0 || input.startPosition >= input.count)
        return kRefused;
    // The grabber holds every transfer of its list: one that is deleted meanwhile stays alive, and
    // with it its chain and buffers, until the grabber lets go in a request.
    return HoldTransfers(request, input, list) ? kOk : kNoMemory;
}

bool CCorvexBoardDevice::AdoptStart(const IoRequest& request, const Wire::AcquisitionRequest& input,
                                    GrabberList& list)
{
    GrabberCore& grabber = GrabberAt(input.grabber);
    if (grabber.isRunning)
        return false;
    grabber.surfaces.Swap(list.surfaces);
    grabber.fallback.Swap(list.fallback);
    grabber.owner = request.OwnerKey();
    grabber.count = static_cast<int32_t>(input.count);
    grabber.acquisitionId = input.acquisitionId;
    grabber.nextPosition = static_cast<int32_t>(input.startPosition);
    grabber.modeFlags = input.modeFlags;
    grabber.eventList = input.eventList;
    grabber.isLastFrame = grabber.isSequenceActive = false;
    grabber.frameCounter = 0;
    ++grabber.run;
    return true;
}

int32_t CCorvexBoardDevice::IoctlReadRate(const IoRequest& request)
{
    uint32_t words[3];
    if (!request.Read(words) || !request.HasRoomFor<uint32_t>() || words[0] >= kGrabberCount)
        return kRefused;
    uint32_t lineBytes;
    {
        CSpinLockGuard guard(grabberLock_);
        lineBytes = GetBytesPerLine(words[0]);
    }
    return request.Reply(lineBytes != 0 ? ReadGrabberCounter(words[0]) / lineBytes : 0);
}

uint32_t CCorvexBoardDevice::ReadGrabberCounter(uint32_t grabber)
{
    return registers_.Read(kGrabberCounter.At(grabber, kGrabberStride));
}

// ---- Stops and resets ----

void CCorvexBoardDevice::TakeList(GrabberCore& grabber, GrabberList& list)
{
    grabber.surfaces.Swap(list.surfaces);
    grabber.fallback.Swap(list.fallback);
    grabber.count = 0;
}

void CCorvexBoardDevice::ResetGrabbers()
{
    GrabberList lists[kGrabberCount];
    CSpinLockGuard guard(grabberLock_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        GrabberCore& grabber = GrabberAt(g);
        grabber.isRunning = false;
        ResetEngine(g);
        TakeList(grabber, lists[g]);
        grabber.nextPosition = -1;
        grabber.eventList = -1;
        grabber.frameCounter = 0;
    }
}

void CCorvexBoardDevice::StopGrabbersOf(uint32_t ownerKey, StoppedGrabbers& stopped)
{
    CSpinLockGuard guard(grabberLock_);
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        GrabberCore& grabber = GrabberAt(g);
        if (grabber.owner != ownerKey)
            continue;
        stopped.isStopped[g] = true;
        grabber.isRunning = false;
        StopEngine(g);
        TakeList(grabber, stopped.lists[g]);
    }
}

// ---- Event lists ----

void CCorvexBoardDevice::Post(uint32_t g, uint32_t signal, uint32_t value, uint32_t value2)
{
    EventLists().Post(GrabberAt(g).eventList, {signal, value, value2});
}

void CCorvexBoardDevice::PostRegisterEvent(uint32_t signal, uint32_t value)
{
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (GrabberAt(g).isRunning)
            Post(g, signal, value);
    }
}

void CCorvexBoardDevice::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    for (uint32_t g = 0; g < kGrabberCount; ++g) {
        if (grabberMask & 1u << g)
            EventLists().PostForGrabber(g, GrabberAt(g).eventList, event);
    }
}

} // namespace Corvex
