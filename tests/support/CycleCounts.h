// How many rounds the cycle tests run: a few in the suite; `make soak` builds them with the long counts.
#pragma once

#ifndef TQ_START_STOP_CYCLES
#define TQ_START_STOP_CYCLES 20
#endif
#ifndef TQ_OPEN_CLOSE_CYCLES
#define TQ_OPEN_CLOSE_CYCLES 5
#endif

namespace Testing {

constexpr int kStartStopCycles = TQ_START_STOP_CYCLES;
constexpr int kOpenCloseCycles = TQ_OPEN_CLOSE_CYCLES;

} // namespace Testing
