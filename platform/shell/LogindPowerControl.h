#pragma once

#include "platform/shell/PowerControl.h"

namespace qorvel::shell {

// Asks systemd-logind over the system bus, which checks the user's right to do it.
class LogindPowerControl : public PowerControl {
public:
    bool shutdown(PowerAction action, bool force) override;
};

}  // namespace qorvel::shell
