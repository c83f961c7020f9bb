#pragma once

#include "tests/support/TempDir.h"

#include <optional>
#include <string>

namespace testsupport {

// Points the registry store at a fresh folder for the object's lifetime, so no test ever
// touches the user's real settings.
class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::optional<std::string> previous_;
};

}  // namespace testsupport
