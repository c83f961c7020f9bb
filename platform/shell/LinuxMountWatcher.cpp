/*
 * Keeps the mount table of /proc/self/mountinfo and reports mounts and unmounts to one listener.
 * watch opens the file, stores its current table as the baseline and connects a QSocketNotifier on
 * the file's exception condition to changed. changed reads the table again, diffs it against the
 * baseline with Changes, stores the new table and hands each event to the listener. unwatch drops
 * the notifier before it closes the descriptor, then clears the listener and the table.
 */
#include "platform/shell/LinuxMountWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sstream>
#include <vector>
#include <unistd.h>

namespace qorvel::shell {

namespace {

// mountinfo escapes blanks and a few other characters as three octal digits.
std::string unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: "/media/My\040Disk" becomes "/media/My
        // Disk".
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            // A backslash that is not followed by three octal digits is kept as it is.
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

MountWatcher& MountWatcher::platformDefault()
{
    static LinuxMountWatcher watcher;
    return watcher;
}

LinuxMountWatcher::LinuxMountWatcher() = default;

LinuxMountWatcher::~LinuxMountWatcher() { unwatch(); }

std::map<std::string, MountEvent> LinuxMountWatcher::ParseMountInfo(const std::string& text)
{
    std::map<std::string, MountEvent> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-") ++dash;
        // Lines without the separator, or without a type and source after it, are skipped. Worked
        // case: "36 35 98:0 /mnt1 /mnt2 rw master:1 - ext3 /dev/root rw" gives dash 7, mount point
        // /mnt2, type ext3 and device /dev/root.
        if (f.size() < 5 || dash + 2 >= f.size()) continue;
        MountEvent m;
        m.mountPoint = unescape(f[4]);
        m.fsType = f[dash + 1];
        m.device = unescape(f[dash + 2]);
        // A later line for the same mount point replaces the earlier one, so stacked mounts show
        // only the top one.
        mounts[m.mountPoint] = m;
    }
    return mounts;
}

std::map<std::string, MountEvent> LinuxMountWatcher::read() const
{
    // The whole table is read through the kept descriptor from its start; with no descriptor the
    // text stays empty and parses to no mounts.
    std::string text;
    if (fd_ >= 0) {
        ::lseek(fd_, 0, SEEK_SET);
        char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    }
    return ParseMountInfo(text);
}

void LinuxMountWatcher::watch(Listener listener)
{
    // Watching again first drops the old descriptor, listener and baseline.
    unwatch();
    listener_ = std::move(listener);
    fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    // The mounts present now become the baseline, so they are never reported.
    mounts_ = read();
    // mountinfo signals a change as an exceptional poll condition, not as readable data.
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    // The notifier is also the connection's context, so resetting it in unwatch also cuts the
    // connection.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { changed(); });
}

void LinuxMountWatcher::unwatch()
{
    // The notifier goes before the close, so it never watches a closed or reused descriptor.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    listener_ = nullptr;
    mounts_.clear();
}

std::vector<MountEvent> LinuxMountWatcher::Changes(const std::map<std::string, MountEvent>& before,
                                                   const std::map<std::string, MountEvent>& after)
{
    std::vector<MountEvent> changes;
    for (const auto& [point, m] : before) {
        const auto now = after.find(point);
        // A mount point that now holds another device yields a removal here and an arrival in the
        // second loop.
        if (now == after.end() || now->second.device != m.device) {
            changes.push_back(m);
            changes.back().kind = MountEvent::Kind::Removal;
        }
    }
    for (const auto& [point, m] : after) {
        const auto old = before.find(point);
        if (old == before.end() || old->second.device != m.device) {
            changes.push_back(m);
            changes.back().kind = MountEvent::Kind::Arrival;
        }
    }
    return changes;
}

void LinuxMountWatcher::changed()
{
    auto now = read();
    const auto changes = Changes(mounts_, now);
    // The baseline is stored before the listener runs, so an unwatch or watch made from the
    // listener is not overwritten afterwards.
    mounts_ = std::move(now);
    // A listener may unwatch; keep our own copy for this round.
    Listener listener = listener_;
    if (!listener) return;
    // Removals go out first, then arrivals, each group in mount point order.
    for (const MountEvent& e : changes) listener(e);
}

}  // namespace qorvel::shell
