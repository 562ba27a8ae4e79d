#include "binding/Loader.h"

#include "binding/Exception.h"

#include <portability/CriticalSection.h>

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace Zendrel::Tessacq {
namespace {

constexpr char kLibraryName[] = "libTessacq.so";

/// Never destroyed, so that it still works during the program's end.
Portability::CriticalSection& TQppCriticalSection()
{
    static auto* const section = new Portability::CriticalSection;
    return *section;
}

void* TessacqLib = nullptr;
bool TessacqInited = false;

template <auto& entry, typename... Arguments>
TqStatus LoadAndCall(Arguments... arguments)
{
    LoadTessacq();
    return entry(arguments...);
}

// Loading opens the driver already.
template <>
TqStatus LoadAndCall<_TqOpenDriver, const char*>(const char*)
{
    LoadTessacq();
    return TQ_OK;
}

// A driver that was never loaded needs no closing.
template <>
TqStatus LoadAndCall<_TqCloseDriver>()
{
    return TQ_OK;
}

#define TQPP_DEFINE_STUB(name) constexpr decltype(&::Tq##name) First##name = &LoadAndCall<_Tq##name>;
TQPP_ENTRY_POINTS(TQPP_DEFINE_STUB)

#define TQPP_NAME_OF(name) "Tq" #name,
constexpr const char* kEntryPointNames[] = {TQPP_ENTRY_POINTS(TQPP_NAME_OF)};

/// Null when the library is missing or lacks an entry point.
void* LoadLibrary()
{
    void* library = dlopen(kLibraryName, RTLD_NOW);
    if (!library)
        return nullptr;
    for (const char* name : kEntryPointNames) {
        if (!TQPP_GetFunctionAddress(library, name)) {
            dlclose(library);
            return nullptr;
        }
    }
    return library;
}

void BindEntryPoints()
{
#define TQPP_BIND(name) _Tq##name.Bind(TQPP_GetFunctionAddress(TessacqLib, "Tq" #name));
    TQPP_ENTRY_POINTS(TQPP_BIND)
}

void UnbindEntryPoints()
{
#define TQPP_UNBIND(name) _Tq##name.Unbind();
    TQPP_ENTRY_POINTS(TQPP_UNBIND)
}

void tqpp_fini()
{
    FreeTessacq();
}

} // namespace

#define TQPP_DEFINE_ENTRY_POINT(name) constinit EntryPoint<decltype(::Tq##name)> _Tq##name{First##name};
TQPP_ENTRY_POINTS(TQPP_DEFINE_ENTRY_POINT)

bool LoadTessacq()
{
    const std::lock_guard lock(TQppCriticalSection());
    if (TessacqInited)
        return true;

    if (!TessacqLib)
        TessacqLib = LoadLibrary();
    if (!TessacqLib)
        throw Exception(TQ_FILE_NOT_FOUND, "Cannot load Tessacq library");

    // The table is filled after the open: until then, another thread's call waits here in its stub.
    void* const open = TQPP_GetFunctionAddress(TessacqLib, "TqOpenDriver");
    const TqStatus status = reinterpret_cast<decltype(&::TqOpenDriver)>(open)(nullptr);
    BindEntryPoints();
    // Registered this late, it runs before the destructors of the library's own static objects.
    std::atexit(tqpp_fini);
    if (status != TQ_OK)
        throw Exception(status, "Cannot open Tessacq library");

    TessacqInited = true;
    return true;
}

bool FreeTessacq()
{
    const std::lock_guard lock(TQppCriticalSection());
    if (!TessacqLib)
        return true;

    _TqCloseDriver();
    UnbindEntryPoints();
    TessacqInited = false;
    return dlclose(std::exchange(TessacqLib, nullptr)) == 0;
}

void* TQPP_GetFunctionAddress(void* library, const char* name)
{
    return dlsym(library, name);
}

} // namespace Zendrel::Tessacq
