#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A user who has never run the program: home, data, config, temporary and runtime folders of
// their own ("home", "data", "config", "tmp" and "run" under a private folder), set in the
// environment for the object's lifetime. The previous values come back when it goes, so a
// program started by the test must be gone before it. A TempDir or TempRegistry made while it
// lives lies inside its "tmp".
class FreshUserHome {
public:
    FreshUserHome();
    ~FreshUserHome();
    FreshUserHome(const FreshUserHome&) = delete;
    FreshUserHome& operator=(const FreshUserHome&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return dir_ / p; }

private:
    TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
