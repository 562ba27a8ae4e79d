#pragma once

#include "binding/Board.h"
#include "binding/Containers.h"
#include "binding/Surface.h"
#include "binding/TessacqObjectWithSignaling.h"
#include "core/RoiExtentVector.h"

#include <mutex>

namespace Zendrel::Tessacq {

/// A camera on a connector of a board. It owns its driver channel.
class Channel : public TessacqObjectWithSignaling, public IListener {
public:
    Channel(Board* board, const char* connector);
    Channel(Board* board, int connector);
    /// Waits for a running callback, so hold no lock that one takes.
    ~Channel() override;

    void Delete() override;

    /// Makes the channel ready, unless it is active. An orphan only asks for its connector again.
    void Prepare();
    void SetActive();
    /// Does nothing unless the channel is active.
    void SetIdle();

    /// A surface without a wrapper gets one, which the channel owns. Any thread may call it.
    Surface* GetSurface(TqHandle surface) override;

    /// The acquisition windows. Each change of the list is written to the driver at once.
    GenericRoiExtentBroadcastingVector& GetRoiExtents() { return roiExtents_; }
    void Listen(IBroadcaster*) override;

private:
    Channel();

    int GetState() const;
    void SetWindow(int index, int orgX, int orgY, int width, int height);
    void ClearWindowsFrom(int firstIndex);

    std::mutex surfacesMutex_;
    Internal::List<Surface*> surfaces_;
    GenericRoiExtentBroadcastingVector roiExtents_{0};
};

} // namespace Zendrel::Tessacq
