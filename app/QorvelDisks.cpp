/*
 * Answers disk and power questions through the DriveInfo and PowerControl services that Seam hands
 * out, so each call asks whichever implementation is current. The free-space and drive-path
 * helpers all start from volumeOf's details of the volume holding a path. The mask helper is plain
 * arithmetic.
 */
#include "app/QorvelDisks.h"

#include "platform/shell/DriveInfo.h"
#include "platform/shell/PowerControl.h"
#include "platform/shell/Seam.h"

namespace QORVELUTILS {

using qorvel::shell::DriveInfo;
using qorvel::shell::Seam;

namespace {
constexpr int64_t kNetworkPathFree = 209715200;

std::optional<qorvel::shell::DriveDetails> volumeOf(std::string_view path)
{
    return Seam<DriveInfo>::current().volumeOf(std::string(path));
}
}  // namespace

int64_t DiskFree(std::string_view path)
{
    if (path.empty()) return 0;
    // Checked before any lookup, so a leading backslash never reaches the volume service.
    if (path.front() == '\\') return kNetworkPathFree;
    auto volume = volumeOf(path);
    return volume ? volume->bytesAvailable : -1;
}

bool GetDiskFreeSpaceA(std::string_view folder, uint64_t& freeBytes)
{
    auto volume = volumeOf(folder);
    // A negative byte count means unknown and is not cast to a huge unsigned value.
    if (!volume || volume->bytesAvailable < 0) return false;
    freeBytes = uint64_t(volume->bytesAvailable);
    return true;
}

char FirstDriveFromMask(unsigned long mask)
{
    int bit = 0;
    while (bit < 26 && !(mask & (1ul << bit))) ++bit;
    return char('A' + bit);
}

std::string ExtractDrive(std::string_view path)
{
    auto volume = volumeOf(path);
    return volume ? volume->rootPath : std::string();
}

std::string ExcludeDrive(std::string_view path)
{
    std::string root = ExtractDrive(path);
    // A root of "/" is left alone because cutting it would turn "/home/u" into "home/u". The path
    // equal to its own root gives "/".
    if (root.empty() || root == "/" || path.substr(0, root.size()) != root) return std::string(path);
    std::string rest(path.substr(root.size()));
    return rest.empty() ? "/" : rest;
}

bool ShutdownWindows(bool reboot, bool force)
{
    using qorvel::shell::PowerAction;
    return Seam<qorvel::shell::PowerControl>::current().shutdown(reboot ? PowerAction::Reboot : PowerAction::PowerOff,
                                                                 force);
}

}  // namespace QORVELUTILS
