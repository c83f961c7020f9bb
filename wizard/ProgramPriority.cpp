#include "wizard/ProgramPriority.h"

#include <atomic>
#include <sys/resource.h>

namespace programpriority {
namespace {
std::atomic<bool> kept{false};
}

// Linux keeps a nice value per thread: the threads started from here on inherit it.
void setIdle(bool idle)
{
    if (kept.load()) return;
    // Going back up needs a privilege users seldom have; staying low is harmless then.
    (void)setpriority(PRIO_PROCESS, 0, idle ? 19 : 0);
}

void keepForThisProcess() { kept.store(true); }

}  // namespace programpriority
