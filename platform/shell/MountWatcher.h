#pragma once

#include <functional>
#include <string>

namespace qorvel::shell {

// A medium appeared or went: a file system was mounted or unmounted.
struct MountEvent {
    enum class Kind { Arrival, Removal };
    Kind kind = Kind::Arrival;
    std::string mountPoint;  // where it is (or was) mounted
    std::string device;      // the block device or source, as the mount table names it
    std::string fsType;      // iso9660, udf, ext4, ...
};

// Tells its one listener of mounts and unmounts while it watches. The events come on the
// thread that called watch(), from its event loop.
class MountWatcher {
public:
    using Listener = std::function<void(const MountEvent&)>;
    virtual ~MountWatcher() = default;

    // Starts watching (again) and reports each change to `listener`; mounts present at this
    // moment are not reported.
    virtual void watch(Listener listener) = 0;
    virtual void unwatch() = 0;

    static MountWatcher& platformDefault();
};

}  // namespace qorvel::shell
