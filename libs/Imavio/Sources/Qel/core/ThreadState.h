// The record of settings that the library keeps for each thread, and the registry of those records.
#pragma once

#include "core/ColorSystem.h"
#include "core/Errors.h"
#include "core/Pixels.h"

#include <atomic>
#include <memory>

struct QelTLSStruct {
    Z_ERRORS eError = Z_OK;
    Z_TRACE_MODE eTraceMode = Z_TRACE_MODE_PRINT;
    std::uint32_t un32JpegQuality = 50;
    std::uint8_t un8BilevelThreshold = 128; ///< The darkest gray that a bilevel TIFF stores as 1.
    std::uint32_t un32StripSize = 8192;     ///< Of TIFF files, in bytes.
    ZC24 c24OverlayColor{255, 0, 0};
    Z_RGB_STANDARD eRGBStandard = Z_RGB_STANDARD_NTSC;
    Z_COLOR_QUANTIZATION eSrcQuantization = Z_COLOR_QUANTIZATION_FULL_RANGE;
    Z_COLOR_QUANTIZATION eDstQuantization = Z_COLOR_QUANTIZATION_FULL_RANGE;
};

/// The trace mode with which new records start.
extern std::atomic<Z_TRACE_MODE> globalTraceMode;

/// The calling thread's record, opened on first use. Never null, whether the library is attached or not.
QelTLSStruct* ZGetTLSPtr();

/// Gives the calling thread a record of defaults. A non-zero `process` also attaches the library.
QelTLSStruct* ZOpenTLS(int process);
/// Drops the calling thread's record or, with a non-zero `process`, detaches the library.
/// Answers 0 when there was nothing to detach.
int ZCloseTLS(int process);
void InitializeThreadLocalStorage();
void CloseThreadLocalStorage();
/// Unlists the calling thread's `record`; the thread's next call opens a new one.
void ClearTLSObjectForThread(QelTLSStruct* record);
/// Runs when a thread that has a record ends.
void FreeTLSForThread(void* record);

inline constexpr unsigned int kNoTlsKey = 0xFFFFFFFF;

/// A thread key for records, whose destructor is FreeTLSForThread; kNoTlsKey when there is none left.
unsigned int TlsAlloc();
int TlsSetValue(unsigned int key, void* value);
void* TlsGetValue(unsigned int key);
int TlsFree(unsigned int key);

/// Lists the records of the threads that use the attached library. It does not own them.
class ThreadLocalStorageMgr {
public:
    /// Creates the registry when there is none. The pointer lasts until Clean.
    static ThreadLocalStorageMgr* GetInstance();
    static void Clean();

    void AddTLS(QelTLSStruct* record);
    /// Does nothing for a record that is not listed.
    void RemoveTLS(QelTLSStruct* record);
    int NbRecords() const;

private:
    struct List;

    ThreadLocalStorageMgr();
    ~ThreadLocalStorageMgr();

    static ThreadLocalStorageMgr* mgr_;
    std::unique_ptr<List> m_list;
};
