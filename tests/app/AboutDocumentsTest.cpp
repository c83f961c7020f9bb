/*
 * Tests how the About documents are found. LocateAboutDocument searches from a program's path,
 * beside the program first and then in the installed share/cliprunner folder. AboutDocumentPath
 * takes a registered path only while that file exists, and otherwise searches from this test
 * program's own folder.
 */
#include "app/AboutDocuments.h"

#include "app/WorkFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

TEST(AboutDocuments, FoundBesideTheProgramOrInItsInstalledSharedData)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;  // below the prefix
        const char* found;               // below the prefix; "" for none
    } cases[] = {
        {"beside the program, as the build leaves it", {"bin/About.rtf"}, "bin/About.rtf"},
        {"installed shared data", {"share/cliprunner/About.rtf"}, "share/cliprunner/About.rtf"},
        {"beside the program first", {"bin/About.rtf", "share/cliprunner/About.rtf"}, "bin/About.rtf"},
        {"another program's data is not ours", {"share/other/About.rtf"}, ""},
        {"nowhere", {}, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh prefix, so the files of one case cannot satisfy another.
        TempDir prefix;
        fs::create_directories(prefix / "bin");
        writeFile(prefix / "bin" / "Cliprunner", "");
        for (const char* file : c.files) writeFile(prefix / file, "{\\rtf1 x}");
        // An empty `found` means no document, so the expected result is an empty string rather
        // than a path under the prefix.
        const std::string expected = *c.found ? (prefix / c.found).string() : std::string();
        EXPECT_EQ(LocateAboutDocument("About.rtf", (prefix / "bin" / "Cliprunner").string()), expected) << c.name;
    }
    // An empty program path gives no place to search from and so finds nothing.
    EXPECT_EQ(LocateAboutDocument("About.rtf", ""), "");
}

TEST(AboutDocuments, ARegisteredDocumentIsTakenOnlyWhileItExists)
{
    TempDir dir;
    // The registered file is written first, so the first lookup finds it in place.
    const std::string registered = (dir / "Licence.rtf").string();
    writeFile(registered, "{\\rtf1 x}");
    EXPECT_EQ(AboutDocumentPath(registered, "No such document.rtf"), registered);
    // Gone: looked for like an unregistered one, and this test program has no such file.
    fs::remove(registered);
    EXPECT_EQ(AboutDocumentPath(registered, "No such document.rtf"), "");
    EXPECT_EQ(AboutDocumentPath("", "No such document.rtf"), "");
    // The build copies the documents beside its programs, this test among them.
    EXPECT_EQ(AboutDocumentPath(registered, "About.rtf"), ExecutableFolderPath() + "About.rtf");
}

}  // namespace
