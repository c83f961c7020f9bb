#include "app/QorvelVersion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QORVELUTILS;

namespace {

// /proc/self/exe is a Linux link to the running executable.
std::string ownExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(VersionInfo, TheProgramsOwnValuesComeFromTheBuild)
{
    const std::string self = ownExecutable();
    const struct {
        const char* key;
        std::string expected;
    } cases[] = {
        {"ProductName", "Qorvel Cliprunner"},
        {"FileVersion", CLIPRUNNER_TEST_FILE_VERSION},
        {"ProductVersion", CLIPRUNNER_TEST_FILE_VERSION},
        {"LegalCopyright", "Copyright (C) Telvix"},
        {"CompanyName", "Telvix"},
        {"Language", "English"},
        {"productname", "0.0.0.0"},  // keys match exactly
        {"Comments", "0.0.0.0"},     // a key the program does not carry
        {"Unknown", "0.0.0.0"},
        {"", "0.0.0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetVersionInfo(self, c.key), c.expected) << c.key;
    EXPECT_EQ(FileVersion(self), CLIPRUNNER_TEST_FILE_VERSION);
}

TEST(VersionInfo, OtherFilesHaveNone)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "plain.bin", "not a program");
    for (const std::string& file : {(dir / "plain.bin").string(), (dir / "missing").string(), dir.path().string(),
                                    std::string("/bin/sh"), std::string()}) {
        EXPECT_EQ(GetVersionInfo(file, "ProductVersion"), "0.0.0.0") << file;
        // The second argument sets how many zero parts come back.
        EXPECT_EQ(FileVersion(file, 2), "0.0") << file;
        EXPECT_EQ(FileVersion(file, 4), "0.0.0.0") << file;
    }
}

TEST(VersionInfo, PartsOfAVersionText)
{
    // parts cuts to or pads up to that many parts, and 0 keeps them all. Example: 3.x.5 to 3 parts
    // gives 3.0.0, since the non-numeric part becomes 0; a 20-digit part comes back unchanged.
    const struct {
        const char* text;
        long parts;
        const char* expected;
    } cases[] = {
        {"2.1.7.300", 1, "2"},
        {"2.1.7.300", 2, "2.1"},
        {"2.1.7.300", 3, "2.1.7"},
        {"2.1.7.300", 4, "2.1.7.300"},
        {"2.1.7.300", 0, "2.1.7.300"},
        {"2.1", 3, "2.1.0"},
        {"2", 2, "2.0"},
        {"", 2, "0.0"},
        {"  ", 1, "0"},
        {"beta", 2, "beta"},
        {"3.x.5", 3, "3.0.0"},
        {"3 .4", 2, "3.0"},
        {"7. 8", 2, "7.8"},
        {"1.2.3.4.5", 2, "1.2"},
        {"99999999999999999999", 1, "99999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionParts(c.text, c.parts), c.expected) << c.text << " / " << c.parts;
}

}  // namespace
