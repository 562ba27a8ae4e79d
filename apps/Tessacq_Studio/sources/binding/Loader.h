// Binds the driver library at run time, so that the studio starts on a machine without it and can say
// what is missing. Every driver call goes through the table below; the first one loads the library.
#pragma once

#include <tessacq.h>

#include <atomic>

/// The entry points that the studio binds, without their prefix, in the order in which they are looked up.
// clang-format off
#define TQPP_ENTRY_POINTS(X)                                                   \
    X(OpenDriver) X(CloseDriver) X(Create) X(CreateNm) X(Delete)               \
    X(StartAcq) X(StopAcq)                                                     \
    X(SetParamInt) X(SetParamNmInt) X(SetParamStr) X(SetParamNmStr)            \
    X(SetParamFloat) X(SetParamNmFloat) X(SetParamInst) X(SetParamNmInst)      \
    X(GetParamInt) X(GetParamNmInt) X(GetParamStr) X(GetParamNmStr)            \
    X(GetParamFloat) X(GetParamNmFloat) X(GetParamInst) X(GetParamNmInst)      \
    X(RegisterCallback) X(RegisterCallbackEx) X(WaitSignal) X(GetSignalInfo)   \
    X(GetParamInfo) X(EnumerateParameters) X(GetParamPtr) X(SetParamPtr)
// clang-format on

namespace Zendrel::Tessacq {

template <typename Signature>
class EntryPoint;

/// One slot of the table. It holds a stub that loads the library, and afterwards the library's function.
template <typename... Arguments>
class EntryPoint<TqStatus(Arguments...)> {
public:
    using Function = TqStatus (*)(Arguments...);

    constexpr explicit EntryPoint(Function stub) : stub_(stub), function_(stub) {}

    /// Throws what LoadTessacq throws while the library is not loaded.
    TqStatus operator()(Arguments... arguments) const { return function_.load()(arguments...); }

    void Bind(void* address) { function_ = reinterpret_cast<Function>(address); }
    void Unbind() { function_ = stub_; }

private:
    const Function stub_;
    std::atomic<Function> function_;
};

// The table: _TqCreate(...) calls TqCreate, and so on.
#define TQPP_DECLARE_ENTRY_POINT(name) extern EntryPoint<decltype(::Tq##name)> _Tq##name;
TQPP_ENTRY_POINTS(TQPP_DECLARE_ENTRY_POINT)
#undef TQPP_DECLARE_ENTRY_POINT

/// Loads the library and opens the driver, unless that is done. Answers true or throws Exception; after
/// a failure the next call tries again. Any thread may call it.
bool LoadTessacq();

/// Closes the driver and unloads the library; runs by itself at program end. No other thread may be
/// using the driver. False when unloading fails.
bool FreeTessacq();

/// Null when the library does not export `name`.
void* TQPP_GetFunctionAddress(void* library, const char* name);

} // namespace Zendrel::Tessacq
