#pragma once

#include <sched.h>

namespace qorvel::converter {

// A set of processors a thread may run on.
class ProcessorMask {
public:
    // No processor: a worker given an empty mask takes the process's own.
    ProcessorMask();

    // The processors this process may run on (its affinity mask); empty when unreadable.
    static ProcessorMask OfProcess();
    // The processors the converter's worker threads are bound to. The converter was made for
    // dual-core machines and bound its workers to the first two processors; here they may use
    // every processor the process may, so a machine with more cores or a restricted process
    // (taskset, cgroups) is served as it is.
    static ProcessorMask ForWorkers();

    void Add(int cpu);
    bool Contains(int cpu) const;
    int Count() const;
    bool Empty() const { return Count() == 0; }

    // Binds the calling thread; false when the system refuses.
    bool BindCallingThread() const;

    const cpu_set_t& Native() const { return set_; }

private:
    cpu_set_t set_;
};

}  // namespace qorvel::converter
