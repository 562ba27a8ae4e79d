// The frame's road through the C API on simulated V3 boards: how long from the board's interrupt to the
// callback, and what a frame costs when four channels run at once.
#pragma once

#include "Table.h"

namespace bench {

/// Measures `acquire/latency` and `acquire/channels` on the Vantor Prell boards of the machine (run under
/// tessacq-sim --boards ebon,prell,prell,prell,prell) and appends their results. Both sides of a row take
/// turns, and each is checked first: every frame must show the test card. Answers false, with a message,
/// when there are fewer than four such boards. Opens and closes the driver itself.
bool AddAcquireResults(std::vector<Result>& results);

} // namespace bench
