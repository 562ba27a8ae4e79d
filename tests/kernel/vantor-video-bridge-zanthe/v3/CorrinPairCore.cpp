// The core of the test board, built from the shared V3 core and the board's record alone.
#include "CorrinPairBoard.h"
#include "vantor-video-bridge-zanthe/v3/V3CoreDescription.h"

constinit const Framework::CoreDescription Framework::kCore =
    V3::CoreOf<Testing::kCorrinPairRecords, 0>::kDescription;
