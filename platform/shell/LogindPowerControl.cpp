#include "platform/shell/LogindPowerControl.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace qorvel::shell {

namespace {
constexpr int kReplyTimeoutMs = 10000;
}

PowerControl& PowerControl::platformDefault()
{
    static LogindPowerControl control;
    return control;
}

bool LogindPowerControl::shutdown(PowerAction action, bool /*force*/)
{
    // logind ends every session's programs itself and has no "ask the programs first" step, so
    // `force` changes nothing here. The request is not interactive: an unattended shutdown after
    // a conversion must not wait on a password prompt nobody sees.
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager",
                                                       action == PowerAction::Reboot ? "Reboot" : "PowerOff");
    call << false;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    return bus.call(call, QDBus::Block, kReplyTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace qorvel::shell
