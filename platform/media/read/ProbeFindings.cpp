/*
 * Keeps, in one process-wide list guarded by one mutex, the findings of up to 16 looks at source
 * files, each stamped with the file's size and modification time. keep replaces any earlier entry
 * for the same path and then drops the oldest beyond the limit; recall copies findings out only
 * while the file's present stamp equals the kept one. A path that stat fails on, or that is no
 * regular file, is neither kept nor recalled.
 */
#include "platform/media/read/ProbeFindings.h"

#include <sys/stat.h>

#include <deque>
#include <mutex>
#include <utility>

namespace qorvel::media {

namespace {

// Sources a run of the program looks at are few; the oldest look goes first.
constexpr size_t kKept = 16;

struct Stamp {
    int64_t size = -1;
    int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    std::string path;
    Stamp stamp;
    ProbeFindings findings;
};

std::mutex lock;
std::deque<Entry> entries;

bool stampOf(const std::string& path, Stamp& out)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.size = int64_t(info.st_size);
    // Seconds and nanoseconds joined into one count, so a rewrite within the same second can still
    // change the stamp.
    out.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
    return true;
}

}  // namespace

void ProbeFindings::keep(const std::string& path, const ProbeFindings& findings)
{
    Stamp stamp;
    if (!stampOf(path, stamp)) return;
    std::lock_guard guard(lock);
    // Erasing first keeps one entry per path, and a file kept again moves to the newest end, away
    // from eviction.
    std::erase_if(entries, [&](const Entry& e) { return e.path == path; });
    entries.push_back({path, stamp, findings});
    if (entries.size() > kKept) entries.pop_front();
}

bool ProbeFindings::recall(const std::string& path, ProbeFindings& out)
{
    Stamp stamp;
    if (!stampOf(path, stamp)) return false;
    std::lock_guard guard(lock);
    for (const Entry& e : entries)
        if (e.path == path && e.stamp == stamp) {
            out = e.findings;
            return true;
        }
    return false;
}

}  // namespace qorvel::media
