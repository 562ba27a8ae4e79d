// Switches that make the simulated machine misbehave. Any thread may set them at any time.
#pragma once

#include <atomic>

namespace Sim {

struct MachineFaults {
    /// Counts down with every allocation or mapping of the OS layer; the one that reaches 0 fails.
    std::atomic<int> allocationsUntilFailure = 0;
    std::atomic<bool> userPagesAbove4Gb = false;
    /// The kernel writes through the process's memory file only into pages that the process may write, as
    /// one built without forced writes through it does: a board's write into a page made read-only is lost.
    std::atomic<bool> memoryFileWritesOnlyWritablePages = false;
    std::atomic<bool> deviceRegistrationFails = false;
};

struct BoardFaults {
    std::atomic<bool> noVideo = false;
    /// No interrupt routine runs for this board. Once off, a line that is still raised is served
    /// after the board's next activity.
    std::atomic<bool> interruptsLost = false;
    /// Whatever the core polls or waits for never becomes ready.
    std::atomic<bool> stuckReadyBit = false;
    std::atomic<bool> noBusMastering = false;
    /// The FPGA rejects even a sound bitstream.
    std::atomic<bool> badBitstream = false;
};

} // namespace Sim
