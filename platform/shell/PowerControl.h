#pragma once

namespace qorvel::shell {

enum class PowerAction { PowerOff, Reboot };

// Turns the computer off or restarts it. Tests always put a fake in place: the real one does it.
class PowerControl {
public:
    virtual ~PowerControl() = default;

    // `force`: do not let other programs hold the shutdown up. True when the system accepted.
    virtual bool shutdown(PowerAction action, bool force) = 0;

    static PowerControl& platformDefault();
};

}  // namespace qorvel::shell
