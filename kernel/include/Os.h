// The operating-system layer under the cores: the only kernel services that they use.
//
// A service needs process context unless it is marked "DPC" (also callable from a deferred routine
// or a timer) or "any" (also from an interrupt routine). Time-outs and delays are in milliseconds.
#pragma once

#include "DeviceInfo.h"
#include "Module.h"

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kOsPageSize = 4096;

// Objects that the layer makes and owns.
struct OsDmaObject;
struct OsMemoryDescription;
struct OsLockedMemory;

// Objects that a core embeds and the layer initialises.
struct OsSpinLock {
    void* state;
};
struct OsMutex {
    void* state;
};
struct OsSemaphore {
    void* state;
};
struct OsNotificationEvent {
    void* state;
};
struct OsDpc {
    void* state;
};
struct OsTimer {
    void* state;
};

using OsIrqHandle = uint32_t;
using OsIrqState = unsigned long;
using OsRoutine = void (*)(void* context);

struct OsInterruptHandler {
    /// Answers whether the routine's board raised the line.
    bool (*routine)(int32_t line, void* context);
    void* context;
};

struct OsThread {
    OsRoutine routine;
    void* context;
};

/// A run of a buffer that is contiguous on the bus.
struct OsDmaPiece {
    uint64_t busAddress;
    uint32_t lengthBytes;
};

extern "C" {
#pragma GCC visibility push(default)

// ---- Memory and text ----

/// Null when there is no memory; never for a size of 0 alone.
void* OsMalloc(size_t sizeBytes, bool pageable);
void OsFree(void* block);
void* OsMallocAtomic(size_t sizeBytes);                                  ///< DPC
void OsFreeAtomic(void* block);                                          ///< DPC
void OsMemSet(void* destination, int value, size_t sizeBytes);           ///< any
void OsMemCopy(void* destination, const void* source, size_t sizeBytes); ///< any
size_t OsStrLen(const char* text);                                       ///< any
/// Answers the length of the text written. Any context.
int32_t OsSprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Writes to the kernel log. Any context.
void OsPrintk(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Answers how many bytes could not be copied.
size_t OsCopyFromUser(void* destination, const void* userSource, size_t sizeBytes);

// ---- DMA ----

/// Null on failure. `mapRegisterCount` may be null.
OsDmaObject* OsCreateDmaObject(OsPciDevice* device, bool above4Gb, uint32_t maxLengthBytes,
                               uint32_t* mapRegisterCount);
/// Process context only, as are freeing a common buffer and unmapping pages: never in an interrupt,
/// deferred or timer routine, nor under a spin lock.
void OsDeleteDmaObject(OsDmaObject* dma);

/// Page-aligned coherent memory that is contiguous on the bus and lies below 4 GB; null on failure.
void* OsAllocateCommonBuffer(uint64_t* busAddress, uint32_t sizeBytes, OsDmaObject* dma);
void OsFreeCommonBuffer(void* address, uint64_t busAddress, uint32_t sizeBytes, OsDmaObject* dma);

/// Describes a range of the calling process; null on failure.
OsMemoryDescription* OsCreateMemoryDescription(void* userAddress, uint32_t sizeBytes);
void OsFreeMemoryDescription(OsMemoryDescription* description);
/// Pins the described pages; false on failure.
bool OsGetUserPages(OsMemoryDescription* description);
void OsPutUserPages(OsMemoryDescription* description);
/// The number of pages that the range touches.
uint32_t OsGetPageCount(const void* address, uint32_t sizeBytes);

/// Maps the piece that starts at `position`, of at most `remainingBytes`, and stores its length and
/// bus address. A range never takes more pieces than it has pages. `description` is null for locked
/// memory. Answers the bus address, 0 on failure.
uint64_t OsMapDmaPage(OsDmaObject* dma, void* position, uint32_t remainingBytes, uint32_t* lengthBytes,
                      uint64_t* busAddress, OsMemoryDescription* description, uint32_t pieceIndex);
void OsUnmapDmaPages(OsDmaObject* dma, const OsDmaPiece* pieces, uint32_t pieceCount,
                     OsMemoryDescription* description, const uint32_t* direction, uint32_t flags);
/// Makes what a board wrote visible to the processor. DPC.
void OsSyncDma(OsDmaObject* dma, uint64_t busAddress, uint32_t lengthBytes);

// ---- Mappings; each answers null on failure ----

/// Pinned pages whose bus addresses lie between the two bounds.
OsLockedMemory* OsAllocateLockedMemory(uint64_t lowestAddress, uint64_t highestAddress, uint32_t sizeBytes);
void OsFreeLockedMemory(OsLockedMemory* memory);
void* OsMapForUser(OsLockedMemory* memory);
void OsUnmapForUser(OsLockedMemory* memory, void* userAddress);
void* OsMapUncachedIoSpace(uint64_t physicalAddress, uint32_t lengthBytes);
void OsUnmapUncachedIoSpace(void* mapping, uint32_t lengthBytes);

// ---- PCI configuration space; each answers 0 on success ----

int32_t OsPciReadConfigWord(OsPciDevice* device, uint32_t offset, uint16_t* value);
int32_t OsPciReadConfigByte(OsPciDevice* device, uint32_t offset, uint8_t* value);
int32_t OsPciWriteConfigByte(OsPciDevice* device, uint32_t offset, uint8_t value);

// ---- Interrupts: shared and level-triggered ----

/// Answers 0 when installed. `handler` must stay in place until OsFreeIrq.
int32_t OsRequestIrq(OsIrqHandle* handle, uint32_t line, const char* name, OsInterruptHandler* handler);
/// Waits for a running interrupt routine.
void OsFreeIrq(OsIrqHandle handle, OsInterruptHandler* handler);
/// Runs `routine` while the interrupt routine cannot, and passes on its answer. DPC.
bool OsSynchronizeIrqExecution(bool (*routine)(void* context), void* context, OsIrqHandle handle,
                               uint32_t flags);

// ---- Deferred routines, timers and threads ----

void OsCreateDpc(OsDpc* dpc, OsRoutine routine, void* context);
/// False when it is queued already: requests coalesce. Never runs the routine inline. Any context.
bool OsQueueDpc(OsDpc* dpc);
/// Waits for a running routine.
void OsDeleteDpc(OsDpc* dpc);

void OsTimerInit(OsTimer* timer, OsRoutine routine, void* context);
/// Arms the timer for one shot; true when armed. DPC.
bool OsTimerSetOnce(OsTimer* timer, uint32_t delayMs);
/// Waits for a running routine only while a device or the module is being removed. DPC.
void OsTimerCancel(OsTimer* timer);
/// Cancels, and waits for a running routine. Call it before the routine's context goes away.
void OsTimerDelete(OsTimer* timer);

/// True when the thread was started.
bool OsCreateSystemThread(OsThread* thread);
/// The last call of a thread's routine.
void OsTerminateSystemThread();

// ---- Locks ----

void OsSpinLockInit(OsSpinLock* lock);
void OsSpinLockDelete(OsSpinLock* lock);
/// Also masks interrupts; `saved` carries their state to the release.
void OsSpinLockWait(OsSpinLock* lock, OsIrqState* saved);
void OsSpinLockRelease(OsSpinLock* lock, OsIrqState* saved);
/// The forms for deferred and interrupt routines.
void OsSpinLockWaitDpc(OsSpinLock* lock);
void OsSpinLockReleaseDpc(OsSpinLock* lock);

void OsMutexInit(OsMutex* mutex);
void OsMutexDelete(OsMutex* mutex);
void OsMutexWait(OsMutex* mutex);
/// Any thread may release a mutex, not only the one that took it.
void OsMutexRelease(OsMutex* mutex);

void OsSemaInit(OsSemaphore* semaphore, uint32_t initialCount, uint32_t maxCount);
void OsSemaDelete(OsSemaphore* semaphore);
/// Both answer 0 when the semaphore was taken.
int32_t OsSemaWait(OsSemaphore* semaphore);
int32_t OsSemaTimedWait(OsSemaphore* semaphore, uint32_t timeoutMs);
void OsSemaRelease(OsSemaphore* semaphore); ///< DPC

// ---- Events: manual reset, clear at first; each wait answers 0 when the event is set ----

void OsNotificationEventInit(OsNotificationEvent* event);
void OsNotificationEventDelete(OsNotificationEvent* event);
/// Sets the event and wakes every waiter. Any context.
void OsNotificationEventRelease(OsNotificationEvent* event);
void OsNotificationEventClear(OsNotificationEvent* event); ///< DPC
/// A signal to the process also ends this wait.
int32_t OsNotificationEventWait(OsNotificationEvent* event);
int32_t OsNotificationEventTimedWait(OsNotificationEvent* event, uint32_t timeoutMs);
int32_t OsNotificationEventWaitUninterruptible(OsNotificationEvent* event);

// ---- Time; all but OsSleep in any context ----

void OsSleep(uint32_t durationMs);
/// Waits without giving up the processor.
void OsStallProcessor(uint32_t durationUs);
/// Strictly rising.
uint64_t OsGetCpuTicks();
/// Ticks per millisecond.
uint64_t OsGetCpuTicksFrequency();
uint64_t OsGetTimeSinceEpoch_us();
uint64_t OsGetSystemTime_us();
void OsMemoryBarrier();

#pragma GCC visibility pop
}
