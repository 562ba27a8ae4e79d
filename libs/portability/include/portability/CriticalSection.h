// Critical sections: mutexes that their owner may enter again, and must leave as often.
#pragma once

#include <pthread.h>

void InitializeCriticalSection(pthread_mutex_t* section);
/// Blocks while another thread is inside.
void EnterCriticalSection(pthread_mutex_t* section);
void LeaveCriticalSection(pthread_mutex_t* section);
/// No thread may be inside.
void DeleteCriticalSection(pthread_mutex_t* section);

namespace Portability {

/// Owns a critical section. Works with std::lock_guard and std::unique_lock.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }
    pthread_mutex_t* native_handle() { return &section_; }

private:
    pthread_mutex_t section_;
};

} // namespace Portability
