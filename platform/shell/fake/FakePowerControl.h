#pragma once

#include "platform/shell/PowerControl.h"

#include <vector>

namespace qorvel::shell {

// Records shutdown requests and answers `accept`; never turns anything off.
class FakePowerControl : public PowerControl {
public:
    struct Request {
        PowerAction action;
        bool force;
        bool operator==(const Request&) const = default;
    };

    bool shutdown(PowerAction action, bool force) override;

    std::vector<Request> requests;
    bool accept = true;
};

}  // namespace qorvel::shell
