/*
 * Tests for PrepareOutputFiles, which turns a requested folder, name, container and part count
 * into output paths, and for WrittenOutputFiles, which reports the outputs a finished job left
 * behind. Harness supplies every outside effect as hooks: message boxes answered from a queue,
 * paths left unshortened, one volume with a chosen amount of free space, and a Windows Media
 * profile count. It records what was asked and what was queried, so each test can check both the
 * returned result and the dialogue that led to it. Each harness works under its own temporary
 * folder.
 */
#include "wizard/output/OutputFileNames.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// One message the step showed, in the order shown; its type separates errors, warnings and
// overwrite confirmations.
struct Asked {
    std::string text;
    TMsgDlgType type;
};

// The step's surroundings: scripted answers, plenty of room unless told otherwise, and a
// Windows Media object that offers profiles for WMA only.
struct Harness {
    TempDir dir;
    std::vector<Asked> asked;
    std::deque<int> answers;
    // 1 << 40 bytes, so no test runs short of space unless it lowers this.
    int64_t freeBytes = int64_t{1} << 40;
    // Whether the profile query reports that its object could be made; false makes the step refuse
    // with the T180 text.
    bool wmaCreated = true;
    // Every query the step made, so a test can check the audio values it passed and that other
    // containers make none.
    std::vector<WmaProfileQuery> wmaQueries;
    // The texts are distinct, so an assertion on a shown message tells which one the step picked;
    // the %1 in the last is filled with the folder path, giving "T430 <path>.".
    OutputFileTexts texts{"T28", "T29", "T30", "T31", "T32", "T33", "T104", "T180", "T183", "T210", "T430 %1."};

    OutputFileHooks Hooks()
    {
        OutputFileHooks hooks;
        // The hooks capture this, so a Harness must outlive the hooks it returns; Run builds new
        // ones on each call.
        hooks.ask = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons) {
            asked.push_back({text, type});
            // With nothing scripted the box reports mrOk, which is neither Yes nor No; tests that
            // expect no question check asked instead.
            if (answers.empty()) return static_cast<int>(mrOk);
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        // Paths come back unchanged, so messages hold the full path and tests can compare them
        // exactly.
        hooks.shortenPath = [](const std::string& p) { return p; };
        // Whatever path is asked about, the volume is the temporary folder with freeBytes free,
        // which is why the space warning names dir.path().
        hooks.volume = [this](const std::string&) -> std::optional<VolumeSpace> {
            return VolumeSpace{dir.path().string(), freeBytes};
        };
        hooks.wmaProfiles = [this](const WmaProfileQuery& q) {
            wmaQueries.push_back(q);
            WmaProfileAnswer a;
            a.created = wmaCreated;
            a.profileCount = 3;
            // Only tag 353 finds fitting profiles, two of three; any other tag finds none, which
            // the step turns into a refusal.
            a.fittingCount = q.formatTag == 353 ? 2 : 0;
            return a;
        };
        return hooks;
    }

    // Container 1 and one file in <dir>/out by default, with a video bitrate of 1000 and a
    // 60-second selection for the space check.
    OutputFileRequest Request(const std::string& name, int container = 1, int files = 1)
    {
        OutputFileRequest r;
        r.folder = (dir / "out").string();
        r.name = name;
        r.container = container;
        r.filesCount = files;
        r.videoBitrate = 1000;
        r.selectionSeconds = 60;
        return r;
    }

    // Each run gets fresh hooks but shares asked, answers and wmaQueries, so tests that run twice
    // clear them between runs.
    OutputFileResult Run(const OutputFileRequest& r) { return PrepareOutputFiles(r, texts, Hooks()); }
    std::string Out(const std::string& name) { return (dir / "out" / name).string(); }
};

TEST(PrepareOutputFiles, NamesByContainerAndFileCount)
{
    struct Case {
        std::string name;
        int container;
        int files;
        std::vector<std::string> expected;
    };
    // A name already ending in the container's extension keeps it, while "Movie.AVI" gains ".avi",
    // so the match shown here is case-sensitive; more than one file adds _p1, _p2 before the
    // extension.
    const Case cases[] = {
        {"Movie.avi", 1, 1, {"Movie.avi"}},
        {"Movie.AVI", 1, 1, {"Movie.AVI.avi"}},
        {"Movie", 4, 2, {"Movie_p1.mp4", "Movie_p2.mp4"}},
        {"Movie", 6, 1, {"Movie.m4v"}},
        {"Movie", 0, 1, {"Movie.avi"}},
        {"Movie", 9, 1, {"Movie.mp4"}},
        {"Clip.mov", 7, 2, {"Clip_p1.mov", "Clip_p2.mov"}},
    };
    for (const auto& c : cases) {
        Harness h;
        const auto result = h.Run(h.Request(c.name, c.container, c.files));
        ASSERT_TRUE(result.ok) << c.name;
        std::vector<std::string> expected;
        for (const auto& e : c.expected) expected.push_back(h.Out(e));
        EXPECT_EQ(result.files, expected);
        // None of these names calls for a question, so no message box may appear.
        EXPECT_TRUE(h.asked.empty());
    }
}

TEST(PrepareOutputFiles, FolderIsCreatedAndARootGetsNoDoubleSeparator)
{
    Harness h;
    auto r = h.Request("Movie");
    // The trailing separator must not be doubled when the name is joined on, and the ".mp4" in a
    // folder name must not count as the name's extension; the missing folders are created on the
    // way.
    r.folder = (h.dir / "a.mp4" / "b").string() + "/";
    const auto result = h.Run(r);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(fs::is_directory(h.dir / "a.mp4" / "b"));
    EXPECT_EQ(result.files, (std::vector<std::string>{(h.dir / "a.mp4" / "b" / "Movie.avi").string()}));
}

TEST(PrepareOutputFiles, RefusesWhatWouldStopTheConversion)
{
    Harness h;
    writeFile(h.dir / "blocker", "x");  // a file where the folder should go
    testsupport::ReadOnlyFolder locked(h.dir / "locked");
    ASSERT_TRUE(locked.ready());
    struct Case {
        std::function<void(OutputFileRequest&)> change;
        std::string message;
        bool focusName;
    };
    // Each case breaks one part of a valid request and expects one error box; focusName says
    // whether the name field, rather than the folder, should take focus. A folder below a plain
    // file cannot be created and is reported as its path, a blank line and T28. The locked folder
    // exists but cannot be written, which gives T430 with its path. A new folder under it fails at
    // creation, with the same text as the blocker.
    const Case cases[] = {
        {[](OutputFileRequest& r) { r.folder.reset(); }, "Please, enter output path.", false},
        {[](OutputFileRequest& r) { r.name.clear(); }, "T183", true},
        {[](OutputFileRequest& r) { r.name = "a|b"; }, "T29 ' < > : \" / \\ | * ? ' T30", true},
        {[&](OutputFileRequest& r) { r.folder = (h.dir / "blocker" / "sub").string(); },
         (h.dir / "blocker" / "sub").string() + "\n\nT28", false},
        {[&](OutputFileRequest& r) { r.folder = locked.path().string(); }, "T430 " + locked.path().string() + ".",
         false},
        {[&](OutputFileRequest& r) { r.folder = (locked.path() / "new").string(); },
         (locked.path() / "new").string() + "\n\nT28", false},
    };
    for (const auto& c : cases) {
        // h is shared across cases, so only the messages of the current run are kept.
        h.asked.clear();
        auto r = h.Request("Movie");
        c.change(r);
        const auto result = h.Run(r);
        EXPECT_FALSE(result.ok) << c.message;
        ASSERT_EQ(h.asked.size(), 1u) << c.message;
        EXPECT_EQ(h.asked[0].text, c.message);
        EXPECT_EQ(h.asked[0].type, mtError);
        EXPECT_EQ(result.focusName, c.focusName);
    }
}

// The runs depend on each other: a file deleted by one run stays deleted for the next.
TEST(PrepareOutputFiles, ExistingOutputsAreAskedAboutInTurn)
{
    Harness h;
    writeFile(h.Out("Movie_p1.avi"), "1");
    writeFile(h.Out("Movie_p2.avi"), "2");

    h.answers = {mrNo};
    EXPECT_FALSE(h.Run(h.Request("Movie", 1, 2)).ok);
    EXPECT_EQ(h.asked.size(), 1u);  // No on the first ends the step
    EXPECT_EQ(h.asked[0].text, "T31 " + h.Out("Movie_p1.avi") + " T32");
    EXPECT_EQ(h.asked[0].type, mtConfirmation);
    EXPECT_TRUE(fs::exists(h.Out("Movie_p1.avi")));

    h.asked.clear();
    h.answers = {mrYes, mrCancel};  // closing the box without Yes keeps the file
    EXPECT_FALSE(h.Run(h.Request("Movie", 1, 2)).ok);
    EXPECT_EQ(h.asked.size(), 2u);
    EXPECT_FALSE(fs::exists(h.Out("Movie_p1.avi")));
    EXPECT_TRUE(fs::exists(h.Out("Movie_p2.avi")));

    h.asked.clear();
    // Only Movie_p2.avi is left, so one Yes deletes it and the step succeeds.
    h.answers = {mrYes};
    EXPECT_TRUE(h.Run(h.Request("Movie", 1, 2)).ok);
    EXPECT_FALSE(fs::exists(h.Out("Movie_p2.avi")));

    h.asked.clear();
    // A folder under the output's name: answering Yes cannot remove it, so a second box, T104,
    // ends the step.
    fs::create_directories(h.Out("Dir.avi"));
    h.answers = {mrYes};
    EXPECT_FALSE(h.Run(h.Request("Dir")).ok);  // a folder is not deleted
    ASSERT_EQ(h.asked.size(), 2u);
    EXPECT_EQ(h.asked[1].text, "T104");
    EXPECT_TRUE(fs::is_directory(h.Out("Dir.avi")));
}

// The file asked about may change before the answer: one removed by someone else is no
// failure, one that became a folder still is.
TEST(PrepareOutputFiles, AFileRemovedWhileAskedIsNoFailure)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> meanwhile;
        bool ok;
    };
    const Case cases[] = {
        {"left as it was", [](const fs::path&) {}, true},
        {"removed", [](const fs::path& p) { fs::remove(p); }, true},
        {"became a folder",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const fs::path existing = h.Out("Movie.avi");
        writeFile(existing, "old");
        auto hooks = h.Hooks();
        // Only ask is replaced, so the file can change between the question and the answer; every
        // entry is recorded as a confirmation whatever type was shown.
        hooks.ask = [&](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
            h.asked.push_back({text, mtConfirmation});
            if (h.asked.size() == 1) c.meanwhile(existing);
            return int(mrYes);
        };
        const auto result = PrepareOutputFiles(h.Request("Movie"), h.texts, hooks);
        EXPECT_EQ(result.ok, c.ok);
        // A folder in the output's place brings T104 as a second box.
        ASSERT_EQ(h.asked.size(), c.ok ? 1u : 2u);
        if (c.ok) {
            EXPECT_FALSE(fs::exists(existing));
        } else {
            EXPECT_EQ(h.asked[1].text, "T104");
        }
    }
}

TEST(PrepareOutputFiles, TheSourceIsNeverReplaced)
{
    // With and without edition, the output name reached through a link resolves to the source, so
    // the step picks Movie_new.avi instead, asks nothing, and leaves both the source and the link
    // untouched.
    for (bool edition : {false, true}) {
        Harness h;
        writeFile(h.dir / "src" / "Movie.avi", "source");
        fs::create_directories(h.dir / "out");
        fs::create_symlink(h.dir / "src" / "Movie.avi", h.Out("Movie.avi"));  // the output name reaches the source
        auto r = h.Request("Movie");
        r.sourcePath = (h.dir / "src" / "Movie.avi").string();
        r.edition = edition;
        const auto result = h.Run(r);
        ASSERT_TRUE(result.ok) << edition;
        EXPECT_EQ(result.files, (std::vector<std::string>{h.Out("Movie_new.avi")}));
        EXPECT_TRUE(h.asked.empty());
        EXPECT_EQ(testsupport::readFile(h.dir / "src" / "Movie.avi"), "source");
        EXPECT_TRUE(fs::is_symlink(h.Out("Movie.avi")));
    }
    Harness h;  // the same path as text, two files
    writeFile(h.Out("Movie_p2.avi"), "source");
    auto r = h.Request("Movie", 1, 2);
    r.sourcePath = h.Out("Movie_p2.avi");
    const auto result = h.Run(r);
    ASSERT_TRUE(result.ok);
    // Only the part whose path equals the source gets _new; the first part keeps its name.
    EXPECT_EQ(result.files, (std::vector<std::string>{h.Out("Movie_p1.avi"), h.Out("Movie_p2_new.avi")}));
}

TEST(PrepareOutputFiles, EditionReplacesOutputsWithoutAsking)
{
    Harness h;
    writeFile(h.Out("Movie.mp4"), "old");
    auto r = h.Request("Movie", 5);
    r.edition = true;
    // In edition mode an existing output is deleted without a question.
    EXPECT_TRUE(h.Run(r).ok);
    EXPECT_TRUE(h.asked.empty());
    EXPECT_FALSE(fs::exists(h.Out("Movie.mp4")));
}

TEST(PrepareOutputFiles, FreeSpaceCountsTheVideoAndAReserve)
{
    // The expected figure is 7 500 000 bytes (1000 × 1000 / 8 × 60) plus 100 000 000.
    EXPECT_EQ(RequiredOutputBytes(1000, 60), 107500000);
    Harness h;
    // Free space equal to the requirement passes and one byte less fails, so free space must be at
    // least the requirement.
    h.freeBytes = 107500000;
    EXPECT_TRUE(h.Run(h.Request("Movie", 1, 2)).ok);  // two files are tested as one total
    h.freeBytes = 107499999;
    EXPECT_FALSE(h.Run(h.Request("Movie")).ok);
    ASSERT_EQ(h.asked.size(), 1u);
    // The warning names the volume root the hook reported, not the output folder.
    EXPECT_EQ(h.asked[0].text, "T33 " + h.dir.path().string());
    EXPECT_EQ(h.asked[0].type, mtWarning);
}

TEST(PrepareOutputFiles, WindowsMediaNeedsAnAudioProfile)
{
    Harness h;
    auto r = h.Request("Movie", 8);
    // Audio format 4 is the one the assertions below expect to become tag 353, the only tag that
    // finds profiles.
    r.audioFormat = 4;
    r.audioBitrate = 128.5;
    r.audioFrequency = 44100;
    r.audioChannels = 2;
    auto result = h.Run(r);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.wmaProfileCount, 2);
    ASSERT_EQ(h.wmaQueries.size(), 1u);
    EXPECT_EQ(h.wmaQueries[0].formatTag, 353);
    // The bitrate reaches the query multiplied by 1000: 128.5 gives 128500.
    EXPECT_EQ(h.wmaQueries[0].bitrate, 128500);
    EXPECT_EQ(h.wmaQueries[0].sampleRate, 44100);
    EXPECT_EQ(h.wmaQueries[0].channels, 2);

    // Another audio format gives a tag with no fitting profiles, so the step refuses with T210 and
    // reports a count of 0.
    r.audioFormat = 5;
    result = h.Run(r);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.wmaProfileCount, 0);
    EXPECT_EQ(h.asked.back().text, "T210");

    // When the object cannot be made, the text is T180 instead.
    h.wmaCreated = false;
    EXPECT_FALSE(h.Run(r).ok);
    EXPECT_EQ(h.asked.back().text, "T180");

    h.wmaQueries.clear();
    // Without Windows Media the count stays unset rather than 0.
    EXPECT_FALSE(h.Run(h.Request("Movie", 1)).wmaProfileCount.has_value());
    EXPECT_TRUE(h.wmaQueries.empty());  // other containers never make the object
}

// What a finished job names as its outputs: a second part that never came leaves one file,
// under the job's own name when that is free.
TEST(WrittenOutputFiles, OneOfTwoPartsTakesThePlainName)
{
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::vector<std::string> expected;
    };
    // Two planned parts, M_p1 and M_p2. With only the first on disk it is renamed to the plain
    // M.mp4; if that name is taken it keeps its own. With nothing on disk the planned list comes
    // back unchanged.
    const Case cases[] = {
        {"both parts written", {"M_p1.mp4", "M_p2.mp4"}, {"M_p1.mp4", "M_p2.mp4"}},
        {"only the first", {"M_p1.mp4"}, {"M.mp4"}},
        {"the plain name is taken", {"M_p1.mp4", "M.mp4"}, {"M_p1.mp4"}},
        {"nothing written", {}, {"M_p1.mp4", "M_p2.mp4"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& name : c.existing) writeFile(dir / name, name);
        const auto written = WrittenOutputFiles({(dir / "M_p1.mp4").string(), (dir / "M_p2.mp4").string()});
        std::vector<std::string> expected;
        for (const auto& name : c.expected) expected.push_back((dir / name).string());
        EXPECT_EQ(written, expected) << c.name;
        // With nothing written the returned paths do not exist, so existence is checked only in
        // the other cases.
        if (!c.existing.empty()) {
            for (const auto& path : written) EXPECT_TRUE(fs::exists(path)) << c.name << " " << path;
        }
        if (std::string(c.name) == "the plain name is taken") {
            std::ifstream kept(dir / "M.mp4");
            std::string content;
            kept >> content;
            EXPECT_EQ(content, "M.mp4");  // the file in the way is left as it was
        }
    }
    // One planned file, and a part named otherwise, are left alone.
    TempDir dir;
    writeFile(dir / "One.avi", "1");
    EXPECT_EQ(WrittenOutputFiles({(dir / "One.avi").string()}), std::vector<std::string>{(dir / "One.avi").string()});
    // A first part ending in _p1_new is not renamed, and the missing second part is left out of
    // the result.
    writeFile(dir / "S_p1_new.avi", "1");
    const std::vector<std::string> renamed{(dir / "S_p1_new.avi").string(), (dir / "S_p2_new.avi").string()};
    EXPECT_EQ(WrittenOutputFiles(renamed), std::vector<std::string>{renamed[0]});
}

}  // namespace
