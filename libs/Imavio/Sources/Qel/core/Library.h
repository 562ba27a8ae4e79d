// Start-up, shut-down and the process-wide switches of the library.
#pragma once

/// The reasons of ZInternalDllMain.
enum : unsigned long {
    Z_PROCESS_DETACH = 0,
    Z_PROCESS_ATTACH = 1,
    Z_THREAD_ATTACH = 2,
    Z_THREAD_DETACH = 3,
};

/// Attaches or detaches the process or the calling thread, any number of times. Attaching resets the
/// calling thread's settings. Always answers 1.
int ZInternalDllMain(int module, unsigned long reason, void* reserved);

/// Attach and detach the process. The library calls them itself, before and after main().
void Qel_init();
void Qel_fini();

/// Hooks of the hosts that load the library; there is nothing for them to do.
void InternalDLLMain();
void InternalDLLMainExit();

/// Silences the traces of the calling thread and of every thread that has yet to call the library.
void Initialize();
/// Silences the traces of the calling thread.
void TraceSilent();

/// A recursive lock that keeps driver callbacks and the destruction of their objects apart.
void Imavio_LockDestructorCriticalSection();
void Imavio_UnlockDestructorCriticalSection();

const char* ZGetVersion();
const wchar_t* ZGetVersionUnicode();

/// Whether copy construction and assignment of an image or ROI also clone its sub-ROIs. 1 at first.
int ZGetRecursiveCopyBehavior();
void ZSetRecursiveCopyBehavior(int recursive);

namespace Zendrel::Imavio {

/// Creates the destructor lock ahead of its first use.
void Initialize();
/// Frees the registry of thread records.
void Terminate();

int GetRecursiveCopyBehavior();
void SetRecursiveCopyBehavior(int recursive);

} // namespace Zendrel::Imavio
