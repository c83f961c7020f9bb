/*
 * Answers questions about output folders and their volumes, and keeps the wizard's list of folder
 * choices. Volume questions go through a VolumeProbe, which CheckDiskSpace, VolumeNameOf and
 * RefusalFor all read. OutputFolderList holds shell folders and user folders (FolderId 0) at
 * positions counted from 1. Fill builds the list, InsertBrowsed adds a folder at the front and may
 * drop one user folder, and FollowInsert moves a stored position to match.
 */
#include "wizard/output/OutputFolders.h"

#include "platform/shell/DriveInfo.h"
#include "platform/shell/Seam.h"

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

VolumeProbe PlatformVolumeProbe()
{
    return [](const std::string& path) -> std::optional<VolumeSpace> {
        using namespace qorvel::shell;
        // The DriveInfo seam is looked up on every probe call, not when the probe is made.
        const auto details = Seam<DriveInfo>::current().volumeOf(path);
        if (!details) return std::nullopt;
        VolumeSpace v;
        v.root = details->rootPath;
        v.available = details->bytesAvailable;
        v.optical =
            details->kind == DriveKind::Optical || details->fileSystem == "iso9660" || details->fileSystem == "udf";
        v.ramDisk =
            details->kind == DriveKind::RamDisk || details->fileSystem == "tmpfs" || details->fileSystem == "ramfs";
        return v;
    };
}

// Returns 0 when everything fits, 1 when the first volume is short, 2 when the second is, and 3
// when both files share a volume too small for their sum (500 bytes free with sizes 300 and 300
// gives 3). A volume the probe cannot read counts as -1 bytes free, so it is short of any
// non-negative size.
int CheckDiskSpace(const std::string& path1, const std::string& path2, bool twoFiles, int64_t size2, int64_t size1,
                   const VolumeProbe& probe)
{
    const auto v1 = probe(path1);
    const int64_t free1 = v1 ? v1->available : -1;
    if (twoFiles) {
        const auto v2 = probe(path2);
        if (v1 && v2 && v1->root == v2->root) return free1 < size1 + size2 ? 3 : 0;
        if (free1 < size1) return 1;
        const int64_t free2 = v2 ? v2->available : -1;
        return free2 < size2 ? 2 : 0;
    }
    return free1 < size1 ? 1 : 0;
}

std::string VolumeNameOf(const std::string& path, const VolumeProbe& probe)
{
    const auto v = probe(path);
    return v && !v->root.empty() ? v->root : path;
}

FolderRefusal RefusalFor(const std::string& folder, const VolumeProbe& probe)
{
    const auto v = probe(folder);
    if (!v) return FolderRefusal::None;
    // An optical volume is reported before a RAM disk, and a volume the probe does not know is
    // never refused.
    if (v->optical) return FolderRefusal::OpticalDrive;
    if (v->ramDisk) return FolderRefusal::RamDisk;
    return FolderRefusal::None;
}

bool FolderIsWritable(const std::string& folder)
{
    // A folder still to be made is as writable as the nearest one that exists, where it will be.
    std::error_code ec;
    // An empty folder, or one that cannot be made absolute, is refused. Otherwise the walk stops
    // at the root, whose relative path is empty: for a missing "/home/u/new/sub" under an existing
    // "/home/u", access is asked about "/home/u".
    fs::path existing = fs::absolute(folder, ec);
    if (ec || folder.empty()) return false;
    while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
    // Asking the system rather than reading mode bits: it knows the mount's read-only flag and
    // the user's groups, and lets root through where it may write.
    return ::access(existing.c_str(), W_OK | X_OK) == 0;
}

std::string FolderNotWritableText(std::string pattern, const std::string& folder)
{
    // Only the first "%1" is replaced.
    if (const auto at = pattern.find("%1"); at != std::string::npos) pattern.replace(at, 2, folder);
    return pattern;
}

namespace {
std::string CanonicalText(const std::string& path)
{
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists; on error the path is
    // only normalised lexically. Trailing slashes are dropped, so "/a/b/" and "/a/b" match, while
    // "/" stays as it is.
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) canonical = fs::path(path).lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}
}  // namespace

bool SameFolder(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    return CanonicalText(a) == CanonicalText(b);
}

void OutputFolderList::Fill(const std::vector<tDirInfo>& shellFolders,
                            const std::function<std::optional<std::string>(int)>& rememberedPath,
                            const std::function<tDirInfo(const std::string&)>& userFolder,
                            const std::string& fallbackPath, int storedIndex)
{
    entries_.clear();
    for (const auto& folder : shellFolders)
        if (Count() < kMaxEntries) entries_.push_back(folder);
    // Remembered folders keep their numbers as positions, so a gap in the numbers puts the
    // later ones between shell folders, as they stood when the list was written.
    const int room = kMaxEntries - Count();
    // With shell folders S1 and S2 and remembered 1 = A and 3 = C, A goes in at index 0 (A, S1,
    // S2) and then C at index 2 (A, S1, C, S2). Missing or empty remembered paths are skipped, and
    // an index past the end appends.
    for (int i = 1; i <= room; ++i) {
        const auto path = rememberedPath(i);
        if (!path || path->empty()) continue;
        tDirInfo record = userFolder(*path);
        record.FolderId = 0;
        const auto at = std::min(static_cast<size_t>(i - 1), entries_.size());
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
    }
    if (entries_.empty()) {
        tDirInfo record = userFolder(fallbackPath);
        record.FolderId = 0;
        entries_.push_back(std::move(record));
    }
    // A stored position out of range falls back to the first entry.
    selected = storedIndex >= 1 && storedIndex < Count() ? storedIndex : 1;
    lastPicked = 1;
}

const tDirInfo* OutputFolderList::At(int index) const
{
    if (index < 1 || index >= Count()) return nullptr;
    return &entries_[static_cast<size_t>(index - 1)];
}

int OutputFolderList::Find(const std::string& path) const
{
    // Searches from the last position down, so the highest matching position wins.
    for (int i = Count() - 1; i >= 1; --i)
        if (SameFolder(At(i)->Path, path)) return i;
    return -1;
}

int OutputFolderList::InsertBrowsed(tDirInfo folder)
{
    folder.FolderId = 0;
    entries_.insert(entries_.begin(), std::move(folder));
    // The new folder sits at position 1 and is never the one dropped; the last other user folder
    // goes, and its position is returned. With no other user folder the list stays over the limit
    // and -1 is returned.
    if (Count() <= kMaxEntries) return -1;
    for (int i = Count() - 1; i >= 2; --i)
        if (At(i)->FolderId == 0) {
            entries_.erase(entries_.begin() + (i - 1));
            return i;
        }
    return -1;
}

int OutputFolderList::FollowInsert(int index, int dropped)
{
    if (index < 1) return index;
    const int moved = index + 1;
    if (dropped < 0 || moved < dropped) return moved;
    // Shifts a position saved before InsertBrowsed. With position 5 dropped, 3 becomes 4, and 4
    // becomes 5, which is the dropped entry, so it returns 1, the new folder. Position 6 becomes 7
    // and then 6.
    return moved == dropped ? 1 : moved - 1;
}

std::vector<std::string> OutputFolderList::UserPaths() const
{
    std::vector<std::string> paths;
    for (const auto& e : entries_)
        if (e.FolderId == 0) paths.push_back(e.Path);
    return paths;
}
