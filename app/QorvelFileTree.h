#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

// Copying and deleting files and whole folder trees.
namespace QORVELUTILS {

struct CopyProgress {
    uint64_t totalBytes = 0;        // of everything this copy moves
    uint64_t transferredBytes = 0;  // of that, so far
    uint64_t fileBytes = 0;         // of the file being copied
    uint64_t fileTransferred = 0;   // of that file, so far
};
enum class CopyAnswer { Continue, Cancel };
using CopyProgressRoutine = std::function<CopyAnswer(const CopyProgress&)>;

// Copy flag: fail when the target exists instead of replacing it.
inline constexpr unsigned long CopyFailIfExists = 0x1;

// Copies one file (its contents when `source` is a link), with its permissions and times. The
// target appears only complete: a failed or cancelled copy leaves an existing target as it was.
// `progress` (may be empty) hears of each chunk; answering Cancel, or `*cancel` turning true,
// stops the copy and the result is false.
bool CopyFileA(std::string_view source, std::string_view target, const CopyProgressRoutine& progress,
               const std::atomic<bool>* cancel, unsigned long flags);

// Copies the folder `source` with everything below it into `target` (created with its parents
// when missing). Links inside are copied as links. `progress` sees the whole tree's size as the
// total and a transferred count that grows across files; its answer is ignored, so cancelling
// goes through `*cancel`. False when `source` is not a folder, when `target` lies inside it, or
// at the first entry that fails (what was copied by then stays).
bool CopyDirectory(std::string_view source, std::string_view target, const CopyProgressRoutine& progress,
                   const std::atomic<bool>* cancel, unsigned long flags);

// Deletes everything in the folder, hidden entries included, and then, unless `contentsOnly`,
// the folder itself. Links are removed, never followed: nothing outside the tree is touched. Keeps
// going after a failure and then answers false. True when there is nothing at `path`; false for
// a path that is a link or a file, for the root and for an empty path.
bool DeleteDirectory(std::string_view path, bool contentsOnly);

}  // namespace QORVELUTILS
