// A V3 core, built once for each board record; TQ_V3_BOARD names the record.
#include "vantor-video-bridge-zanthe/v3/V3CoreDescription.h"

namespace {

namespace Wire = Protocol::V3;

constexpr size_t kBoardIndex = Wire::BoardIndexNamed(TQ_V3_BOARD);
static_assert(kBoardIndex < Wire::kBoardCount, "TQ_V3_BOARD names no V3 board record");

} // namespace

constinit const Framework::CoreDescription Framework::kCore =
    V3::CoreOf<Wire::kBoards, kBoardIndex>::kDescription;
