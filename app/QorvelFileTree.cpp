/*
 * Copies single files and folder trees and deletes trees using POSIX calls. CopyFileA writes into
 * a hidden temporary file beside the target through copyContents, sets its mode and times, then
 * publish moves it into place, so readers see either the old target or the complete new one.
 * CopyDirectory walks the source with copyTree, which sends each regular file through CopyFileA
 * and folds that file's progress into running totals kept in TreeCopy. DeleteDirectory walks the
 * tree with deleteContents relative to open folder descriptors, never following links.
 */
#include "app/QorvelFileTree.h"

#include "app/QorvelFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace QORVELUTILS {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyChunk = 1 << 20;

// Owns one descriptor and closes it when destroyed; close() reports the result, which for a
// written file can be the first sign of a failed write.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close()
    {
        int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop advances by what went out; EINTR retries, and
// a return of 0 counts as failure so the loop cannot spin.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Streams `in` into `out`, reporting after each chunk.
bool copyContents(int in, int out, uint64_t size, const CopyProgressRoutine& progress, const std::atomic<bool>* cancel)
{
    std::vector<char> buffer(kCopyChunk);
    uint64_t done = 0;
    // A single file is the whole copy, so its figures double as the totals; the first report comes
    // with 0 done, and Cancel there stops the copy before any byte moves.
    auto report = [&] { return !progress || progress({size, done, size, done}) == CopyAnswer::Continue; };
    if (!report()) return false;
    for (;;) {
        if (cancelled(cancel)) return false;
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // The loop ends at end of file, not at st_size, so a file that changed size after fstat is
        // copied as it is read.
        if (n == 0) return true;
        if (!writeAll(out, buffer.data(), size_t(n))) return false;
        done += uint64_t(n);
        if (!report()) return false;
    }
}

bool publish(const std::string& temporary, const std::string& target, bool failIfExists)
{
    if (!failIfExists) return ::rename(temporary.c_str(), target.c_str()) == 0;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only "not supported" errors fall through to the link fallback; EEXIST and everything else
    // are the answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link refuses an existing name too.
    if (::link(temporary.c_str(), target.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
}

// State shared across the recursion: total is fixed once, copied grows after each file. caller
// refers to the caller's routine, so this must not outlive the CopyDirectory call.
struct TreeCopy {
    uint64_t total = 0;
    uint64_t copied = 0;
    const CopyProgressRoutine& caller;
    const std::atomic<bool>* cancel;
    unsigned long flags;
};

bool copyTree(const fs::path& source, const fs::path& target, TreeCopy& tree)
{
    std::error_code ec;
    if (!fs::is_directory(target, ec) && !fs::create_directories(target, ec)) return false;

    std::vector<fs::directory_entry> entries;
    // The whole listing is read before copying starts, and an error partway through fails the
    // folder.
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) return false;

    for (const auto& entry : entries) {
        fs::path to = target / entry.path().filename();
        auto type = entry.symlink_status(ec).type();
        if (ec) return false;
        if (type == fs::file_type::directory) {
            // A link already standing in the target must not carry the copy somewhere else.
            if (fs::is_symlink(fs::symlink_status(to, ec)) || !copyTree(entry.path(), to, tree)) return false;
        } else if (type == fs::file_type::symlink) {
            auto existing = fs::symlink_status(to, ec).type();
            // An existing folder is always refused, and any existing entry is refused under
            // CopyFailIfExists; otherwise the entry is removed so the link can take its name.
            if (existing != fs::file_type::not_found &&
                ((tree.flags & CopyFailIfExists) || existing == fs::file_type::directory || !fs::remove(to, ec)))
                return false;
            fs::copy_symlink(entry.path(), to, ec);
            if (ec) return false;
        } else {
            uint64_t fileDone = 0;
            // This routine always answers Continue, which is why the caller's answer is ignored;
            // it keeps the last fileTransferred so that copied can grow by the file once it is
            // done.
            CopyProgressRoutine forward = [&](const CopyProgress& file) {
                fileDone = file.fileTransferred;
                if (tree.caller)
                    tree.caller({tree.total, tree.copied + fileDone, file.fileBytes, file.fileTransferred});
                return CopyAnswer::Continue;
            };
            if (!CopyFileA(entry.path().string(), to.string(), forward, tree.cancel, tree.flags)) return false;
            // With a total of 300, after a 100-byte file a second file halfway through at 50
            // reports 150 transferred.
            tree.copied += fileDone;
        }
    }
    return true;
}

bool isInside(const fs::path& inner, const fs::path& outer)
{
    // Compares whole path components: "/a/b/c" lies inside "/a/b", "/a/bc" does not, and a path
    // lies inside itself.
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Deletes what the open folder `dir` holds. Entries are looked at without following links and
// sub-folders opened with O_NOFOLLOW, so a link swapped in meanwhile is not followed either.
bool deleteContents(int dir)
{
    std::vector<std::string> names;
    {
        // closedir closes the descriptor it was given, so listing from a copy keeps `dir` open for
        // the fstatat and unlinkat calls.
        int listing = ::dup(dir);
        if (listing < 0) return false;
        DIR* d = ::fdopendir(listing);
        if (!d) {
            ::close(listing);
            return false;
        }
        // All names are collected first and deleted afterwards, so removals do not disturb the
        // open directory stream.
        while (dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(d);
    }

    bool ok = true;
    for (const auto& name : names) {
        struct stat st {};
        bool done;
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that is already gone counts as deleted.
            done = errno == ENOENT;
        } else if (S_ISDIR(st.st_mode)) {
            Fd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            done = sub.valid() && deleteContents(sub.get());
            sub.close();
            // The sub-folder is closed first and removal is tried even if emptying it failed;
            // removal succeeds only if the folder ended up empty.
            bool removed = ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0;
            done = done && removed;
        } else {
            done = ::unlinkat(dir, name.c_str(), 0) == 0;
        }
        // A failure is remembered but does not stop the loop, so as much as possible is deleted.
        ok = ok && done;
    }
    return ok;
}

}  // namespace

bool CopyFileA(std::string_view source, std::string_view target, const CopyProgressRoutine& progress,
               const std::atomic<bool>* cancel, unsigned long flags)
{
    std::string from(source), to(target);
    if (from.empty() || to.empty()) return false;
    // Non-blocking open, so that a pipe named as the source fails instead of waiting for a writer.
    Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // The check runs on the opened descriptor, so a link is followed to its file, while folders,
    // devices and pipes are refused.
    if (!in.valid() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0) {
        if (flags & CopyFailIfExists) return false;
        // The same device and inode means the target is the source itself, perhaps under another
        // name.
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return false;  // itself
    }

    fs::path targetPath(to);
    // The temporary sits in the target's folder so the final rename stays on one file system:
    // "a.avi" gives ".a.avi.XXXXXX", and mkostemp fills in the X's and creates the file
    // exclusively.
    std::string temporary = (targetPath.parent_path() / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    Fd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid()) return false;

    const timespec times[2] = {st.st_atim, st.st_mtim};
    // Only the permission bits 0777 are copied, so set-id and sticky bits are dropped.
    bool ok = copyContents(in.get(), out.get(), uint64_t(st.st_size), progress, cancel) &&
              ::fchmod(out.get(), st.st_mode & 0777) == 0 && ::futimens(out.get(), times) == 0;
    // close runs even after a failed copy, and a failed close fails the copy.
    ok = out.close() && ok;
    ok = ok && publish(temporary, to, flags & CopyFailIfExists);
    // On success publish has already moved or unlinked the temporary, so it is only removed here
    // on failure.
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool CopyDirectory(std::string_view source, std::string_view target, const CopyProgressRoutine& progress,
                   const std::atomic<bool>* cancel, unsigned long flags)
{
    std::error_code ec;
    if (!DirectoryExists(source) || target.empty()) return false;
    // canonical needs the source to exist and resolves its links, so isInside compares real paths;
    // the target only gets weakly_canonical because it may not exist yet.
    fs::path from = fs::canonical(fs::path(source), ec);
    if (ec) return false;
    fs::path to = fs::absolute(fs::path(target), ec);
    if (!ec) to = fs::weakly_canonical(to, ec);
    if (ec || isInside(to, from)) return false;  // would copy into itself without end

    // The source is measured up front, so the total stays fixed even if files change during the
    // copy.
    TreeCopy tree{DirectorySize(from.string()), 0, progress, cancel, flags};
    return copyTree(from, to, tree);
}

bool DeleteDirectory(std::string_view path, bool contentsOnly)
{
    try {
        std::string folder = WithoutTrailingDelimiter(path);
        if (folder.empty() || folder == "/") return false;
        struct stat st {};
        // An lstat without a trailing delimiter sees a link as a link rather than the folder it
        // points to; a missing path counts as already deleted.
        if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISDIR(st.st_mode)) return false;

        // O_NOFOLLOW refuses a link swapped in after the lstat.
        Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir.valid()) return false;
        bool ok = deleteContents(dir.get());
        dir.close();
        // rmdir is tried even when emptying failed; it succeeds only if nothing is left.
        if (!contentsOnly) ok = (::rmdir(folder.c_str()) == 0) && ok;
        return ok;
    } catch (...) {
        return false;
    }
}

}  // namespace QORVELUTILS
