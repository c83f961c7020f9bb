// Compiled into every test executable (not taken from the support library, where the linker
// would drop an object nothing refers to). It runs before main: the registry store always
// points at the build's own folder, so a test that forgets TempRegistry still never touches
// the user's real settings, and widgets default to the offscreen platform.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        ::setenv("CLIPRUNNER_REGISTRY_DIR", CLIPRUNNER_TEST_REGISTRY_DIR, 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

const TestEnvironment environment;

}  // namespace
