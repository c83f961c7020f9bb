#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qorvel::controls {

// One watched file, reference-counted by its registrations. Its last-write stamp is read when
// the first reference arrives and after each reported change.
class TNCTFileElement {
public:
    // What tells a rewrite: the modification time, and the size and inode that an atomic
    // replace or a rewrite within one clock tick still change.
    struct Stamp {
        int64_t modifiedNs = 0;
        int64_t size = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    // `fileName` is the full path; the element starts with one reference.
    explicit TNCTFileElement(std::string fileName);

    const std::string& fileName() const { return fileName_; }
    int refCount() const { return refCount_; }
    const std::optional<Stamp>& fileTime() const { return fileTime_; }

    void addRef();
    void releaseRef();
    void updateFileInfo();
    // False while unreferenced or unreadable (a deleted file is never "changed").
    bool getChanged() const;

    static std::optional<Stamp> readStamp(const std::string& path);

private:
    std::string fileName_;
    int refCount_ = 0;
    std::optional<Stamp> fileTime_;
};

}  // namespace qorvel::controls
