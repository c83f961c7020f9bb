/*
 * Wraps a Linux cpu_set_t. OfProcess reads the process's affinity and ForWorkers returns it
 * unchanged. Add and Contains treat numbers outside [0, CPU_SETSIZE) as absent, and
 * BindCallingThread applies the set to the current thread.
 */
#include "converter/ProcessorMask.h"

#include <pthread.h>

namespace qorvel::converter {

ProcessorMask::ProcessorMask() { CPU_ZERO(&set_); }

ProcessorMask ProcessorMask::OfProcess()
{
    ProcessorMask mask;
    if (sched_getaffinity(0, sizeof(mask.set_), &mask.set_) != 0) CPU_ZERO(&mask.set_);
    return mask;
}

ProcessorMask ProcessorMask::ForWorkers() { return OfProcess(); }

void ProcessorMask::Add(int cpu)
{
    if (cpu >= 0 && cpu < CPU_SETSIZE) CPU_SET(cpu, &set_);
}

bool ProcessorMask::Contains(int cpu) const { return cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &set_); }

int ProcessorMask::Count() const { return CPU_COUNT(&set_); }

bool ProcessorMask::BindCallingThread() const
{
    // An empty set binds nothing and returns false.
    return !Empty() && pthread_setaffinity_np(pthread_self(), sizeof(set_), &set_) == 0;
}

}  // namespace qorvel::converter
