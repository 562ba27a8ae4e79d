#include "core/ThreadState.h"

#include "core/Library.h"
#include "core/UtilsVector.h"
#include "portability/CriticalSection.h"

#include <pthread.h>

#include <mutex>

constinit std::atomic<Z_TRACE_MODE> globalTraceMode{Z_TRACE_MODE_PRINT};

namespace {

// Records lie in static or thread storage, never on the heap: a thread that outlives the library's
// key, or calls in from a late destructor, finds valid memory and leaks nothing. The key only
// serves to unlist a record when its thread ends.
constinit QelTLSStruct ProcessTLS;
constinit thread_local QelTLSStruct threadRecord;
constinit thread_local QelTLSStruct* currentRecord = nullptr;

// Guards the two variables below and the life of the registry.
constinit std::recursive_mutex attachMutex;
unsigned int n32TLSIndex = kNoTlsKey;
bool processRecordTaken = false;

// Lives here because every program that uses the library links this file.
const struct AutomaticAttachment {
    AutomaticAttachment() { Qel_init(); }
    ~AutomaticAttachment() { Qel_fini(); }
} automaticAttachment;

void CloseCurrentRecord()
{
    if (currentRecord)
        ClearTLSObjectForThread(currentRecord);
}

} // namespace

QelTLSStruct* ZGetTLSPtr()
{
    return currentRecord ? currentRecord : ZOpenTLS(0);
}

QelTLSStruct* ZOpenTLS(int process)
{
    const std::lock_guard lock(attachMutex);
    CloseCurrentRecord();
    if (process && n32TLSIndex == kNoTlsKey)
        n32TLSIndex = TlsAlloc();

    currentRecord = &threadRecord;
    if (process && !processRecordTaken) {
        processRecordTaken = true;
        currentRecord = &ProcessTLS;
    }
    *currentRecord = QelTLSStruct{.eTraceMode = globalTraceMode};

    if (TlsSetValue(n32TLSIndex, currentRecord))
        ThreadLocalStorageMgr::GetInstance()->AddTLS(currentRecord);
    return currentRecord;
}

int ZCloseTLS(int process)
{
    const std::lock_guard lock(attachMutex);
    if (!process) {
        CloseCurrentRecord();
        return 1;
    }
    if (currentRecord == &ProcessTLS)
        CloseCurrentRecord();
    return TlsFree(std::exchange(n32TLSIndex, kNoTlsKey));
}

void InitializeThreadLocalStorage()
{
    ZOpenTLS(0);
}

void CloseThreadLocalStorage()
{
    ZCloseTLS(0);
}

void ClearTLSObjectForThread(QelTLSStruct* record)
{
    const std::lock_guard lock(attachMutex);
    ThreadLocalStorageMgr::GetInstance()->RemoveTLS(record);
    if (record != currentRecord)
        return;
    TlsSetValue(n32TLSIndex, nullptr);
    currentRecord = nullptr;
    if (record == &ProcessTLS)
        processRecordTaken = false;
}

void FreeTLSForThread(void* record)
{
    ClearTLSObjectForThread(static_cast<QelTLSStruct*>(record));
}

unsigned int TlsAlloc()
{
    pthread_key_t key;
    return pthread_key_create(&key, FreeTLSForThread) == 0 ? key : kNoTlsKey;
}

int TlsSetValue(unsigned int key, void* value)
{
    return key != kNoTlsKey && pthread_setspecific(key, value) == 0;
}

void* TlsGetValue(unsigned int key)
{
    return key == kNoTlsKey ? nullptr : pthread_getspecific(key);
}

int TlsFree(unsigned int key)
{
    return key != kNoTlsKey && pthread_key_delete(key) == 0;
}

struct ThreadLocalStorageMgr::List {
    Portability::CriticalSection section;
    Zendrel::Imavio::Utils::Vector<QelTLSStruct*> records;
};

ThreadLocalStorageMgr* ThreadLocalStorageMgr::mgr_ = nullptr;

ThreadLocalStorageMgr::ThreadLocalStorageMgr() : m_list(std::make_unique<List>()) {}

ThreadLocalStorageMgr::~ThreadLocalStorageMgr() = default;

ThreadLocalStorageMgr* ThreadLocalStorageMgr::GetInstance()
{
    const std::lock_guard lock(attachMutex);
    if (!mgr_)
        mgr_ = new ThreadLocalStorageMgr;
    return mgr_;
}

void ThreadLocalStorageMgr::Clean()
{
    const std::lock_guard lock(attachMutex);
    delete std::exchange(mgr_, nullptr);
}

void ThreadLocalStorageMgr::AddTLS(QelTLSStruct* record)
{
    const std::lock_guard lock(m_list->section);
    m_list->records.Add(record);
}

void ThreadLocalStorageMgr::RemoveTLS(QelTLSStruct* record)
{
    const std::lock_guard lock(m_list->section);
    if (const int index = m_list->records.Find(record); index >= 0)
        m_list->records.Remove(index);
}

int ThreadLocalStorageMgr::NbRecords() const
{
    const std::lock_guard lock(m_list->section);
    return m_list->records.NbItems();
}
