// The request table of the Corvex 2G and 3G boards, whose engines add a few rows each.
#pragma once

#include "corvex/common/CorvexDevice.h"
#include "framework/IoctlTable.h"
#include "protocol/SerialRequests.h"

namespace Corvex {

constexpr uint32_t kFamilyFunctions = 25;

template <typename Device, size_t Count>
struct RequestRows {
    IoctlEntry<Device> rows[Count];
};

/// Every row that does not depend on the engine, followed by `own`: those of IOCTL_TQ_CLUSTER_REQUEST,
/// IOCTL_TQ_ACQUISITION_CONTROL and IOCTL_TQ_READ_RATE, and the engine's extras.
template <typename Device, size_t OwnCount>
constexpr auto CorvexRequestRows(const IoctlEntry<Device> (&own)[OwnCount])
{
    using Rows = CCorvexBoardDevice::SharedRequests<Device>;
    RequestRows<Device, sizeof Rows::kRows / sizeof Rows::kRows[0] + OwnCount> result{};
    size_t index = 0;
    for (const IoctlEntry<Device>& row : Rows::kRows)
        result.rows[index++] = row;
    for (const IoctlEntry<Device>& row : own)
        result.rows[index++] = row;
    return result;
}

} // namespace Corvex
