/*
 * A reference-counted file element with a stat() stamp. The first reference reads the stamp,
 * updateFileInfo refreshes it, and getChanged compares a fresh read with the stored one.
 */
#include "controls/TNCTFileElement.h"

#include <sys/stat.h>

namespace qorvel::controls {

TNCTFileElement::TNCTFileElement(std::string fileName) : fileName_(std::move(fileName)) { addRef(); }

std::optional<TNCTFileElement::Stamp> TNCTFileElement::readStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    Stamp stamp;
    // Seconds and nanoseconds of the POSIX st_mtim combine into one nanosecond count.
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    return stamp;
}

void TNCTFileElement::addRef()
{
    if (++refCount_ == 1) updateFileInfo();
}

void TNCTFileElement::releaseRef()
{
    // The count never goes below zero.
    if (refCount_ > 0) --refCount_;
}

void TNCTFileElement::updateFileInfo()
{
    if (refCount_ <= 0) return;
    // A failed read keeps the previous stamp.
    if (auto stamp = readStamp(fileName_)) fileTime_ = stamp;
}

bool TNCTFileElement::getChanged() const
{
    if (refCount_ <= 0) return false;
    const auto stamp = readStamp(fileName_);
    // An unreadable file is not changed. If no stamp was ever stored, any readable file counts as
    // changed.
    return stamp && stamp != fileTime_;
}

}  // namespace qorvel::controls
