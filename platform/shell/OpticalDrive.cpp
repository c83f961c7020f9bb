#include "platform/shell/OpticalDrive.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qorvel::shell {

namespace {

// SCSI peripheral type 5 is a CD/DVD drive; sysfs tells it without opening the device, which
// users outside the drive's group may not do.
bool sysfsSaysOptical(const std::string& devicePath)
{
    std::error_code ec;
    auto node = std::filesystem::canonical(devicePath, ec);
    if (ec) return false;
    std::ifstream type(std::filesystem::path("/sys/class/block") / node.filename() / "device" / "type");
    int value = -1;
    return type >> value && value == 5;
}

}  // namespace

bool isOpticalDevice(const std::string& devicePath)
{
    // Non-blocking, so that an empty or spinning-up drive answers at once instead of waiting
    // for a disc.
    int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return sysfsSaysOptical(devicePath);
    struct stat st {};
    bool optical = ::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ::ioctl(fd, CDROM_GET_CAPABILITY, 0) >= 0;
    ::close(fd);
    return optical;
}

}  // namespace qorvel::shell
