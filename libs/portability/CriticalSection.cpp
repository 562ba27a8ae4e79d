#include "portability/CriticalSection.h"

void InitializeCriticalSection(pthread_mutex_t* section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(section, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void EnterCriticalSection(pthread_mutex_t* section)
{
    pthread_mutex_lock(section);
}

void LeaveCriticalSection(pthread_mutex_t* section)
{
    pthread_mutex_unlock(section);
}

void DeleteCriticalSection(pthread_mutex_t* section)
{
    pthread_mutex_destroy(section);
}
