#include "wizard/MinimizeRestoreServer.h"

#include "platform/shell/NamedLock.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <charconv>
#include <unistd.h>

MinimizeRestoreServer::MinimizeRestoreServer(uint64_t handle, Handler handler)
    : handle_(handle), server_(std::make_unique<QLocalServer>()), handler_(std::move(handler))
{
    const QString name = QString::fromStdString(ServerName(handle));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A server still listening under the name keeps it (listening would silently take it
    // over); only a socket file left by a program that ended without cleaning up, whose process
    // id has come round again, is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) return;
    }
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return;
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    int wParam = 0;
                    if (ParseRequest(socket->readLine(64).trimmed().toStdString(), wParam) && handler_)
                        handler_(wParam);
                }
                // Nothing longer than a short number belongs here.
                if (socket->bytesAvailable() > 64) socket->abort();
            });
        }
    });
}

MinimizeRestoreServer::~MinimizeRestoreServer() = default;

bool MinimizeRestoreServer::Listening() const { return server_->isListening(); }

uint64_t MinimizeRestoreServer::ProcessHandle() { return static_cast<uint64_t>(getpid()); }

std::string MinimizeRestoreServer::ServerName(uint64_t handle)
{
    return qorvel::shell::NamedLock::folder() + "Cliprunner-" + std::to_string(getuid()) + "-hp-" +
           std::to_string(handle);
}

bool MinimizeRestoreServer::ParseRequest(const std::string& line, int& wParam)
{
    if (line.empty()) return false;
    const char* end = line.data() + line.size();
    auto [ptr, ec] = std::from_chars(line.data(), end, wParam);
    return ec == std::errc() && ptr == end;
}
