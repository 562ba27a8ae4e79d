#include "core/Library.h"

#include "core/ThreadState.h"
#include "portability/CriticalSection.h"

namespace {

constinit std::atomic<int> g_bUseRecursiveCopy{1};

Portability::CriticalSection& DestructorCriticalSection()
{
    // Never destroyed: static objects take it in their destructors.
    static auto* const section = new Portability::CriticalSection;
    return *section;
}

} // namespace

int ZInternalDllMain(int /*module*/, unsigned long reason, void* /*reserved*/)
{
    switch (reason) {
    case Z_PROCESS_ATTACH: ZOpenTLS(1); break;
    case Z_PROCESS_DETACH:
        Zendrel::Imavio::Terminate();
        ZCloseTLS(1);
        break;
    case Z_THREAD_DETACH: ZCloseTLS(0); break;
    default: break;
    }
    return 1;
}

void Qel_init()
{
    ZInternalDllMain(0, Z_PROCESS_ATTACH, nullptr);
}

void Qel_fini()
{
    ZInternalDllMain(0, Z_PROCESS_DETACH, nullptr);
}

void InternalDLLMain() {}

void InternalDLLMainExit() {}

void Initialize()
{
    globalTraceMode = Z_TRACE_MODE_SILENT;
    TraceSilent();
}

void TraceSilent()
{
    ZSetTraceMode(Z_TRACE_MODE_SILENT);
}

void Imavio_LockDestructorCriticalSection()
{
    DestructorCriticalSection().lock();
}

void Imavio_UnlockDestructorCriticalSection()
{
    DestructorCriticalSection().unlock();
}

const char* ZGetVersion()
{
    return "0.0.0.0";
}

const wchar_t* ZGetVersionUnicode()
{
    return L"0.0.0.0";
}

int ZGetRecursiveCopyBehavior()
{
    return g_bUseRecursiveCopy;
}

void ZSetRecursiveCopyBehavior(int recursive)
{
    g_bUseRecursiveCopy = recursive;
}

namespace Zendrel::Imavio {

void Initialize()
{
    DestructorCriticalSection();
}

void Terminate()
{
    ThreadLocalStorageMgr::Clean();
}

int GetRecursiveCopyBehavior()
{
    return ZGetRecursiveCopyBehavior();
}

void SetRecursiveCopyBehavior(int recursive)
{
    ZSetRecursiveCopyBehavior(recursive);
}

} // namespace Zendrel::Imavio
