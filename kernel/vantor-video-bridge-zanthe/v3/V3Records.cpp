// Fails the build unless CMake makes one core for each V3 board record: no fewer, which the first check
// finds and names the record, and no more. TQ_V3_CORES lists the names that CMake found.
#include "vantor-video-bridge-zanthe/v3/V3CoreList.h"

static_assert(V3::CoreList::kEveryRecordHasCore<Protocol::V3::kBoards, TQ_V3_CORES>);
static_assert(V3::CoreList::CountOf(TQ_V3_CORES) <= Protocol::V3::kBoardCount,
              "the build makes more V3 cores than there are board records");
