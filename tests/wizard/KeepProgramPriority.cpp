// The window lowers its process to the lowest priority for the user's sake. The tests run it
// beside other tests, where that priority lets a busy machine starve them until their waits run
// out: they keep the priority they were started with.
#include "wizard/ProgramPriority.h"

namespace {
[[maybe_unused]] const bool kept = (programpriority::keepForThisProcess(), true);
}
