// The size of the request table of the Corvex 2G and 3G boards.
#pragma once

#include "corvex/common/CorvexDevice.h"
#include "framework/IoctlTable.h"
#include "protocol/SerialRequests.h"

namespace Corvex {

constexpr uint32_t kFamilyFunctions = 25;

} // namespace Corvex
