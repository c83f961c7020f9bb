// Compiled into every test executable (not taken from the support library, where the linker
// would drop an object nothing refers to). It runs before main: the registry store always
// points at the build's own folder, so a test that forgets TempRegistry still never touches
// the user's real settings, and widgets default to the offscreen platform. The program speaks
// the locale's language where no CurLang is set, so tests run in English unless they choose.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        ::setenv("CLIPRUNNER_REGISTRY_DIR", CLIPRUNNER_TEST_REGISTRY_DIR, 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // A test that starts its own program again under another system locale names it here,
        // with the LANGUAGE a desktop of that language would set.
        if (const char* locale = std::getenv("CLIPRUNNER_TEST_SYSTEM_LOCALE")) {
            ::setenv("LC_ALL", locale, 1);
        } else {
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::unsetenv("LANGUAGE");
        }
    }
};

const TestEnvironment environment;

}  // namespace
