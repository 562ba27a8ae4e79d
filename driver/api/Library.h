// The state of the library in this process: whether it is open, and which object a handle names.
#pragma once

#include "channels/Families.h"

namespace Driver {

/// Held around opening, closing and anything else that finds boards, in every process.
constexpr char kDriverMutexName[] = "TESSACQ_DRIVER_MUTEX";

/// `families` must outlive the last close.
TqStatus OpenDriver(const Families& families, bool signalsOff);
TqStatus CloseDriver();

TqStatus CreateObject(TqHandle model, TqHandle& instance);
TqStatus CreateChannelByName(std::string_view name, TqHandle& instance);
TqStatus DeleteObject(TqHandle instance);

// Each answers null when the handle names no such object.
std::shared_ptr<CDualParameterMgr> FindObject(TqHandle handle);
std::shared_ptr<CSignalSink> FindSignalSink(TqHandle handle);
BoardPtr FindBoard(TqHandle handle);

} // namespace Driver
