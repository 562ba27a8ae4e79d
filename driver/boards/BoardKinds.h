// The board kinds of this build. A board's kind goes into the key of the state that every process shares
// for it, so two boards of one kind would meet in one block and neither would open. The build refuses that.
#pragma once

#include "protocol/V3Boards.h"
#include "tessacq_params.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Driver::BoardKinds {

/// A board class, or a V3 record, and the kind that its GetBoardKind answers.
struct NamedKind {
    const char* board;
    int32_t kind;
};

// clang-format off
/// The kind of every board that the library makes beside the V3 boards, whose kinds are in their records.
/// `board_kind_tests` checks that these are what the classes answer.
inline constexpr NamedKind kOtherBoards[] = {
    // Pellian boards on the Bt878: their BoardType
    {"CBoardPellianOldane", TQ_BoardType_PELLIAN},
    {"CBoardPellianQuelt2", TQ_BoardType_PELLIAN_QUELT2},
    {"CBoardPellianQuelt3I", TQ_BoardType_PELLIAN_QUELT3I},
    {"CBoardPellianOmbrel", TQ_BoardType_PELLIAN_OMBREL},
    {"CBoardKibbet4", TQ_BoardType_KIBBET_4},
    {"CBoardPellianJask", TQ_BoardType_PELLIAN_JASK},
    // Video bridge: the BoardType of the first variant
    {"CBoardPellianWardel", TQ_BoardType_PELLIAN_WARDEL},
    {"CBoardPellianTalvo", TQ_BoardType_PELLIAN_TALVO},
    // Vantor Zanthe generation
    {"CBoardEbon", TQ_BoardType_EBON},
    {"CBoardWenn", TQ_BoardType_WENN},
};
// clang-format on

/// Fails the build for two boards of one kind. The compiler's message shows both in the template arguments.
template <Protocol::V3::RecordText board, Protocol::V3::RecordText other, bool isOwn>
struct KindOfBoardIsOwn {
    static_assert(isOwn,
                  "a board has the kind of another board, of its own family or of another, and both would "
                  "share one state block (see the two boards above)");
    static constexpr bool kIsOwn = isOwn;
};

/// The other boards, then the records, so that a repeat names the record as the later board.
template <const auto& records, const auto& others>
constexpr auto Listed()
{
    constexpr size_t kOthers = sizeof others / sizeof others[0];
    constexpr size_t kRecords = sizeof records / sizeof records[0];
    std::array<NamedKind, kOthers + kRecords> all{};
    for (size_t index = 0; index < kOthers; ++index)
        all[index] = others[index];
    for (size_t index = 0; index < kRecords; ++index)
        all[kOthers + index] = {records[index].name, records[index].boardKind};
    return all;
}

struct Repeat {
    size_t later;
    size_t earlier;
};

/// The first board whose kind an earlier one has; `later` is the count for none.
template <size_t count>
constexpr Repeat FirstRepeat(const std::array<NamedKind, count>& kinds)
{
    for (size_t later = 0; later < count; ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (kinds[earlier].kind == kinds[later].kind)
                return {later, earlier};
        }
    }
    return {count, count};
}

/// Whether no two boards, of the records and of the other families, share a kind.
template <const auto& records, const auto& others>
constexpr bool AreKindsOwn()
{
    constexpr auto kinds = Listed<records, others>();
    constexpr Repeat repeat = FirstRepeat(kinds);
    constexpr bool isOwn = repeat.later == kinds.size();
    return KindOfBoardIsOwn<Protocol::V3::RecordText(isOwn ? "" : kinds[repeat.later].board),
                            Protocol::V3::RecordText(isOwn ? "" : kinds[repeat.earlier].board),
                            isOwn>::kIsOwn;
}

static_assert(AreKindsOwn<Protocol::V3::kBoards, kOtherBoards>());

} // namespace Driver::BoardKinds
