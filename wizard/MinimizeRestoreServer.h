#pragma once

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

// The device uploader's way to ask the running wizard to minimise or restore itself.
//
// Protocol: the uploader connects to the local socket named by ServerName() for the edition it
// serves and writes one decimal number followed by a newline, then closes. "1" minimises the
// window; any other number restores it. Nothing is answered. The socket is per user (in the
// user's runtime folder, accessible to the user only) and per edition.
class MinimizeRestoreServer {
public:
    using Handler = std::function<void(int wParam)>;

    // Listens for `deviceMode` (-1 all devices); a server that cannot listen stays silent.
    MinimizeRestoreServer(int deviceMode, Handler handler);
    ~MinimizeRestoreServer();

    static std::string ServerName(int deviceMode);
    bool Listening() const;

    // Parses one request line; nullopt-like false when it is not a number.
    static bool ParseRequest(const std::string& line, int& wParam);

private:
    std::unique_ptr<QLocalServer> server_;
    Handler handler_;
};
