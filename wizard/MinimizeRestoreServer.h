#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

// The device uploader's way to ask the running wizard to minimise or restore itself.
//
// Protocol: the uploader is started with "-hp:" and a number, the window's handle. It connects
// to the local socket ServerName(that number) and writes one decimal number followed by a
// newline, then closes. "1" minimises the window; any other number restores it. Nothing is
// answered. The socket is per user (in the user's runtime folder, accessible to the user only).
//
// The handle is the wizard's process id: one main window per process, and unlike a window
// system's id it is unique among the running programs on every platform plug-in.
class MinimizeRestoreServer {
public:
    using Handler = std::function<void(int wParam)>;

    // Listens under `handle`; a server that cannot listen stays silent.
    MinimizeRestoreServer(uint64_t handle, Handler handler);
    ~MinimizeRestoreServer();

    // The handle of this process's main window.
    static uint64_t ProcessHandle();
    static std::string ServerName(uint64_t handle);
    uint64_t Handle() const { return handle_; }
    bool Listening() const;

    // Parses one request line; false when it is not a number.
    static bool ParseRequest(const std::string& line, int& wParam);

private:
    uint64_t handle_;
    std::unique_ptr<QLocalServer> server_;
    Handler handler_;
};
