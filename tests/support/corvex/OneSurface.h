#pragma once

#include "support/corvex/CorvexRig.h"
#include "support/corvex/FirstCorvexRig.h"

namespace Testing {

/// One surface on grabber 0 of a Corvex rig's open file, set up as a process sets one up: the
/// firmware, a camera of one small frame at each GO, a locked buffer, its state and a transfer of the
/// whole picture. Works with a CorvexRig or a FirstCorvexRig.
template <class Rig>
class OneSurface {
public:
    static constexpr uint32_t kLineBytes = 256;
    static constexpr uint32_t kLines = 12;

    /// Throws when the core refuses a step.
    OneSurface(Rig& rig, bool usesHostRoutine, uint32_t bufferState = 0);

    /// Starts the grabber on the surface, waits for its frame and stops it again. True when the frame
    /// came whole; false when the core refused or the frame did not come. Throws when the core refuses
    /// to stop or to set the state.
    bool Grab();

private:
    bool FrameIsWhole();

    Rig& rig_;
    uint32_t bufferState_;
    GuardedMemory& memory_;
    uint32_t transfer_ = 0;
};

/// Sets up one surface on the rig and grabs it once. False, and no exception, when the core refuses any
/// step; the grabber is left stopped.
template <class Rig>
bool GrabOneFrame(Rig& rig, bool usesHostRoutine);

} // namespace Testing
