#include "tests/support/FreshUserHome.h"

#include <cstdlib>

namespace testsupport {

namespace fs = std::filesystem;

FreshUserHome::FreshUserHome()
{
    // The output folder a user gets by default lies in the home folder; the runtime folder
    // must be private to its owner or the platform refuses it.
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"TMPDIR", "tmp"},
                                                           {"XDG_RUNTIME_DIR", "run"}};
    for (const auto& [name, sub] : folders) {
        fs::create_directories(dir_ / sub);
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, (dir_ / sub).c_str(), 1);
    }
    fs::permissions(dir_ / "run", fs::perms::owner_all);
}

FreshUserHome::~FreshUserHome()
{
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

}  // namespace testsupport
