/*
 * Points the registry folder variable at the object's temporary folder while it lives, then
 * restores any earlier value or unsets it.
 */
#include "tests/support/TempRegistry.h"

#include <cstdlib>

namespace testsupport {

namespace {
constexpr const char* kVariable = "CLIPRUNNER_REGISTRY_DIR";
}

TempRegistry::TempRegistry()
{
    if (const char* old = std::getenv(kVariable)) previous_ = old;
    ::setenv(kVariable, dir_.path().c_str(), 1);
}

TempRegistry::~TempRegistry()
{
    if (previous_) ::setenv(kVariable, previous_->c_str(), 1);
    else ::unsetenv(kVariable);
}

}  // namespace testsupport
