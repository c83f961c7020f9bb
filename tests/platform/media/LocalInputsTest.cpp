/*
 * Checks that the file reader refuses a network URL, and an HLS playlist or ffconcat list naming
 * one, without ever connecting. A Listener binds a loopback port, and after each open attempt a
 * non-blocking accept shows whether anything has connected.
 */
#include "platform/media/read/FileReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using qorvel::media::FileReader;

// A listening socket on the loopback: whatever connects to it is seen.
class Listener {
public:
    Listener()
    {
        // The port in `address` is left at zero, so bind takes any free port; getsockname then
        // reads back which one. The socket is non-blocking so that `contacted` returns at once.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }

    std::string url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
    bool contacted() const
    {
        // On the non-blocking socket, accept4 returns -1 when no connection is queued, so false
        // means nobody has connected yet. Each accepted connection is closed straight away.
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(LocalInputs, APlaylistOrListNamingAURLIsRefusedWithoutReachingIt)
{
    Listener server;
    // Nothing can have connected before any open is tried; this proves `contacted` itself reports
    // no contact.
    ASSERT_FALSE(server.contacted());
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "list.m3u8",
                           "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                           "#EXTINF:10.0,\n" +
                               server.url("segment.ts") + "\n#EXT-X-ENDLIST\n");
    testsupport::writeFile(dir / "list.ffconcat", "ffconcat version 1.0\nfile " + server.url("part.mp4") + "\n");

    for (const std::string& source : std::vector<std::string>{server.url("clip.mp4"), (dir / "list.m3u8").string(),
                                                              (dir / "list.ffconcat").string()}) {
        FileReader reader;
        EXPECT_TRUE(FAILED(reader.open(source, [](int) { return true; }))) << source;
        // Checked after every source, so a connection is caught against the input that made it.
        EXPECT_FALSE(server.contacted()) << source;
    }
}

}  // namespace
