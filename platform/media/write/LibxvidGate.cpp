#include "platform/media/write/LibxvidGate.h"

namespace qorvel::media {

namespace {

// An open takes its turn first, so frames being coded all the time cannot keep it out: coders
// pass the turn on their way in and wait while an open holds it.
std::mutex& turn()
{
    static std::mutex m;
    return m;
}

std::shared_mutex& tables()
{
    static std::shared_mutex m;
    return m;
}

std::shared_lock<std::shared_mutex> takeShared()
{
    std::lock_guard pass(turn());
    return std::shared_lock(tables());
}

}  // namespace

LibxvidGate::Opening::Opening() : turn_(turn()), alone_(tables()) {}
LibxvidGate::Opening::~Opening() = default;

LibxvidGate::Coding::Coding() : shared_(takeShared()) {}
LibxvidGate::Coding::~Coding() = default;

}  // namespace qorvel::media
