/*
 * Logs each shutdown request with its force flag, then returns accept.
 */
#include "platform/shell/fake/FakePowerControl.h"

namespace qorvel::shell {

bool FakePowerControl::shutdown(PowerAction action, bool force)
{
    requests.push_back({action, force});
    return accept;
}

}  // namespace qorvel::shell
