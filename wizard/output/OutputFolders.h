#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The output folders of the destination step as plain data, and the free-space test that the
// folder choice and the output names share.

// One folder entry of the list.
struct tDirInfo {
    int32_t ImageIndex = 0;
    std::string Path;         // where output goes; also what is remembered
    std::string DisplayName;  // what the list shows
    bool IsShellFolder = false;
    int32_t FolderId = 0;  // the shell folder's id (14 videos, 13 music, 39 pictures, 5 documents); 0 for the user's
};

// What the output step needs to know of the volume a path lies on.
struct VolumeSpace {
    std::string root;        // the mount point
    int64_t available = -1;  // bytes free to this user
    bool optical = false;    // a CD or DVD
    bool ramDisk = false;
};
using VolumeProbe = std::function<std::optional<VolumeSpace>(const std::string& path)>;
// The mounted volumes as the system reports them (nearest existing parent of a new folder).
VolumeProbe PlatformVolumeProbe();

// 0 room enough; 1 the first path's volume is short, 2 the second's, 3 both files share one
// short volume. A path on no known volume counts as having -1 bytes free.
int CheckDiskSpace(const std::string& path1, const std::string& path2, bool twoFiles, int64_t size2, int64_t size1,
                   const VolumeProbe& probe);
// The mount point to name in the short-space message; the path itself when none is known.
std::string VolumeNameOf(const std::string& path, const VolumeProbe& probe);

enum class FolderRefusal { None, OpticalDrive, RamDisk };
FolderRefusal RefusalFor(const std::string& folder, const VolumeProbe& probe);

// Whether this user may create files in the folder (permissions, a read-only mount); for a
// folder that does not exist yet, in the nearest one that does.
bool FolderIsWritable(const std::string& folder);
// The text id of the message for a folder that cannot be written, and that message: "%1" in
// `pattern` stands for the folder.
inline constexpr int kFolderNotWritableText = 430;
std::string FolderNotWritableText(std::string pattern, const std::string& folder);

// Paths as the list compares them: made absolute and canonical where they exist. Names on
// this system are case-sensitive, so the comparison after that is exact.
bool SameFolder(const std::string& a, const std::string& b);

// The entries behind the folder box. Entry 0 is the browse entry and has no record; the others
// are the remembered folders, the shell folders and folders browsed to, never more than nine
// entries in all.
class OutputFolderList {
public:
    static constexpr int kMaxEntries = 9;

    // `rememberedPath(n)`: the stored value Path<n>, if any; `userFolder(path)` makes the record
    // of a remembered or browsed folder. `fallbackPath` is listed when nothing else is.
    void Fill(const std::vector<tDirInfo>& shellFolders,
              const std::function<std::optional<std::string>(int)>& rememberedPath,
              const std::function<tDirInfo(const std::string&)>& userFolder, const std::string& fallbackPath,
              int storedIndex);

    int Count() const { return static_cast<int>(entries_.size()) + 1; }
    // The record of entry `index` (1 and up); null for entry 0 and out of range.
    const tDirInfo* At(int index) const;

    // The entry holding `path`, searched from the last entry down to 1; -1 when none does.
    int Find(const std::string& path) const;
    // Puts a browsed folder at entry 1; when the list grows past nine entries, the oldest
    // user folder is dropped (shell folders never are). Answers the index the dropped entry had
    // after the insertion, -1 when none was dropped.
    int InsertBrowsed(tDirInfo folder);
    // Where an entry known by `index` before InsertBrowsed stands afterwards; a dropped entry
    // gives way to the new one at 1.
    static int FollowInsert(int index, int dropped);

    // Paths to remember, in list order: the user folders (FolderId 0) from entry 1 on.
    std::vector<std::string> UserPaths() const;

    int selected = -1;   // the chosen entry, -1 for none
    int lastPicked = 1;  // the entry the user last picked directly; the browse dialog's return point

private:
    std::vector<tDirInfo> entries_;  // entries 1..Count()-1
};
