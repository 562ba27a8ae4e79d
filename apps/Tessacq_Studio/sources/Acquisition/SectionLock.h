#pragma once

#include "portability/CriticalSection.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// Holds a critical section for a scope. A source has none until it gets a manager, and no second
/// thread either, so a null section is skipped.
class SectionLock {
public:
    explicit SectionLock(pthread_mutex_t* section) : section_(section)
    {
        if (section_)
            EnterCriticalSection(section_);
    }

    ~SectionLock()
    {
        if (section_)
            LeaveCriticalSection(section_);
    }

    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

private:
    pthread_mutex_t* const section_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
