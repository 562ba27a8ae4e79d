// The probes and channel-model rows of the V3 boards, one of each for every board record.
#pragma once

#include "boards/video/v3/BoardV3.h"
#include "boards/video/v3/ChannelV3.h"
#include "channels/Families.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace Driver::V3Families {

namespace Wire = Protocol::V3;

template <size_t... index>
constexpr std::array<BoardProbe, sizeof...(index)> MakeProbes(std::index_sequence<index...>)
{
    return {BoardProbe{Wire::kBoards[index].boardModel,
                       static_cast<uint32_t>(Wire::kBoards[index].familyCode),
                       CreateBoard<CBoardV3Of<index>>}...};
}

/// One probe for each record.
constexpr auto kProbes = MakeProbes(std::make_index_sequence<Wire::kBoardCount>());

/// `rows` with each record's channel model in its row, on its first connector. A row that is already taken
/// fails the build.
template <size_t count, size_t... index>
constexpr std::array<ChannelModelRow, count> WithChannelRows(std::array<ChannelModelRow, count> rows,
                                                             std::index_sequence<index...>)
{
    const ChannelModelRow made[] = {ChannelModelRow{Wire::kBoards[index].typeName, Wire::kBoards[index].title,
                                                    static_cast<uint32_t>(Wire::kBoards[index].familyCode),
                                                    Wire::kBoards[index].connectors[0].code,
                                                    CreateChannel<CChannelV3Of<index>>}...};
    size_t board = 0;
    for (const ChannelModelRow& row : made) {
        ChannelModelRow& target = rows.at(Wire::kBoards[board++].channelModelRow);
        if (target.modelName != nullptr)
            throw std::logic_error("two channel models share a row");
        target = row;
    }
    return rows;
}

} // namespace Driver::V3Families
