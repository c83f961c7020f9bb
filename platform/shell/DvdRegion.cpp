#include "platform/shell/DvdRegion.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace qorvel::shell {

namespace {

constexpr uint8_t kReportKey = 0xA4;
constexpr uint8_t kSendKey = 0xA3;
constexpr uint8_t kKeyFormatRpcState = 0x08;
constexpr uint8_t kKeyFormatRpcStructure = 0x06;
// A drive answers these at once or not at all; an empty tray must not hold the window for long.
constexpr int kCommandTimeoutMs = 10000;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool sendPacket(int fd, const std::array<uint8_t, 12>& command, uint8_t* data, unsigned length, int direction)
{
    cdrom_generic_command cgc{};
    request_sense sense{};
    std::memcpy(cgc.cmd, command.data(), command.size());
    cgc.buffer = data;
    cgc.buflen = length;
    cgc.data_direction = direction;
    cgc.sense = &sense;
    cgc.timeout = kCommandTimeoutMs;
    return ::ioctl(fd, CDROM_SEND_PACKET, &cgc) == 0;
}

class LinuxDvdRegionDrive final : public DvdRegionDrive {
public:
    std::optional<RpcState> readRegion(const std::string& device) override
    {
        // Non-blocking: an empty or spinning-up drive answers at once instead of waiting.
        FileDescriptor fd(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) return std::nullopt;
        std::array<uint8_t, 8> reply{};
        if (!sendPacket(fd.get(), reportRpcStateCommand(), reply.data(), reply.size(), CGC_DATA_READ))
            return std::nullopt;
        return parseRpcState(reply);
    }

    RegionChange setRegion(const std::string& device, uint8_t regionMask) override
    {
        // The kernel lets SEND KEY through only on a device opened for writing.
        FileDescriptor fd(::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) return RegionChange::Unavailable;
        std::array<uint8_t, 8> parameters = regionChangeParameters(regionMask);
        return sendPacket(fd.get(), sendRpcStructureCommand(), parameters.data(), parameters.size(), CGC_DATA_WRITE)
                   ? RegionChange::Changed
                   : RegionChange::Refused;
    }
};

}  // namespace

std::optional<RpcState> parseRpcState(std::span<const uint8_t> reply)
{
    if (reply.size() < 6) return std::nullopt;
    // The data length counts the bytes after itself: the state needs at least bytes 2 to 5.
    unsigned dataLength = unsigned(reply[0]) << 8 | reply[1];
    if (dataLength < 4) return std::nullopt;
    RpcState state;
    state.typeCode = reply[4] >> 6;
    state.vendorResetsLeft = (reply[4] >> 3) & 7;
    state.userChangesLeft = reply[4] & 7;
    state.regionMask = reply[5];
    return state;
}

std::array<uint8_t, 12> reportRpcStateCommand()
{
    return {kReportKey, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, kKeyFormatRpcState, 0};
}

std::array<uint8_t, 12> sendRpcStructureCommand()
{
    return {kSendKey, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, kKeyFormatRpcStructure, 0};
}

std::array<uint8_t, 8> regionChangeParameters(uint8_t regionMask) { return {0x00, 0x06, 0, 0, regionMask, 0, 0, 0}; }

DvdRegionDrive& DvdRegionDrive::platformDefault()
{
    static LinuxDvdRegionDrive drive;
    return drive;
}

}  // namespace qorvel::shell
