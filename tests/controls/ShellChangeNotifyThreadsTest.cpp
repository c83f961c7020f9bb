/*
 * Checks the folder watcher that reports changes to registered files: each path is counted per
 * file and grouped under its folder, and a change in a watched folder reports the folder first and
 * then each registered file whose stamp differs. Events come from the watcher's thread as tasks on
 * the ManualDispatcher, so callbacks run only when the test pumps it or calls directoryChanged
 * itself. The fixture's pumpUntil waits for a condition by pumping. Its settle writes a marker
 * folder and waits for that folder's event, so changes made earlier cannot leak into the next
 * check.
 */
#include "controls/TNCTShellChangeNotify.h"

#include "platform/com/OwnerThreadDispatcher.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using qorvel::controls::TNCTShellChangeNotify;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

// The lambdas capture this, so a Recorder is reset by assigning {} in place; a new object would
// leave the callbacks writing to the old one.
struct Recorder {
    std::vector<std::string> dirs;
    std::vector<std::string> files;  // "name refcount", file name only

    void attach(TNCTShellChangeNotify& notify)
    {
        notify.onDirChange = [this](const std::string& dir) { dirs.push_back(dir); };
        notify.onFileChange = [this](const std::string&, const std::string& file, int refs) {
            // Only the name and count are kept, e.g. "clip.txt 2" for a file added twice.
            files.push_back(fs::path(file).filename().string() + " " + std::to_string(refs));
        };
    }
};

class ShellChangeNotify : public ::testing::Test {
protected:
    // Pumps the owner-thread queue until `done` holds; false when it hangs.
    template <typename Done>
    bool pumpUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Queued tasks run on this thread in rounds of up to 20 ms, so done() is checked again
            // between deliveries.
            dispatcher->waitAndPump(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Lets the events of earlier changes in `folders` arrive, then forgets them. A new empty
    // folder in each raises exactly one event, which comes after every earlier one of its
    // folder: once it is reported, nothing of before is still on its way.
    void settle(Recorder& recorder, std::initializer_list<fs::path> folders)
    {
        for (const fs::path& dir : folders) {
            // Clearing first means the wait can only be met by an event delivered from here on.
            recorder = {};
            // The counter makes each marker folder new; create_directory on an existing folder
            // creates nothing and so would raise no event.
            fs::create_directory(dir / ("settled-" + std::to_string(++settles)));
            ASSERT_TRUE(pumpUntil([&] {
                return std::find(recorder.dirs.begin(), recorder.dirs.end(), folder(dir)) != recorder.dirs.end();
            })) << dir;
        }
        recorder = {};
    }
    int settles = 0;
    // Folder events carry a trailing slash: "/t/a" becomes "/t/a/".
    static std::string folder(const fs::path& dir) { return dir.string() + "/"; }

    std::shared_ptr<com::ManualDispatcher> dispatcher = std::make_shared<com::ManualDispatcher>();
    TempDir temp;
};

TEST_F(ShellChangeNotify, RewrittenFileIsReportedWithItsFolder)
{
    writeFile(temp / "a" / "clip.txt", "first");
    TNCTShellChangeNotify notify(dispatcher);
    Recorder seen;
    seen.attach(notify);
    // Added twice, so the report carries a count of 2.
    ASSERT_TRUE(notify.addFile((temp / "a" / "clip.txt").string()));
    ASSERT_TRUE(notify.addFile((temp / "a" / "clip.txt").string()));

    writeFile(temp / "a" / "clip.txt", "second, longer");
    ASSERT_TRUE(pumpUntil([&] { return !seen.files.empty(); }));
    // The folder event arrives before the file event.
    EXPECT_EQ(seen.dirs.front(), folder(temp / "a"));
    EXPECT_EQ(seen.files, (std::vector<std::string>{"clip.txt 2"}));

    // Reported once: the stamp was taken again after the report.
    seen = {};
    // Calls the watch handler directly on this thread, without the dispatcher.
    notify.directoryChanged(notify.getDirElement(0)->watch);
    EXPECT_EQ(seen.dirs.size(), 1u);
    EXPECT_TRUE(seen.files.empty());
}

TEST_F(ShellChangeNotify, DeletedFileRaisesOnlyTheFolderEvent)
{
    writeFile(temp / "gone.txt", "x");
    TNCTShellChangeNotify notify(dispatcher);
    Recorder seen;
    seen.attach(notify);
    ASSERT_TRUE(notify.addFile((temp / "gone.txt").string()));
    fs::remove(temp / "gone.txt");
    ASSERT_TRUE(pumpUntil([&] { return !seen.dirs.empty(); }));
    // Events still queued from the removal are flushed, so the empty check below cannot be beaten
    // by a late one.
    settle(seen, {temp.path()});
    EXPECT_TRUE(seen.files.empty());

    // A file registered while missing is reported once it appears.
    writeFile(temp / "gone.txt", "back");
    // The file was registered while it existed and stays registered after its removal, so its
    // return counts as a change.
    ASSERT_TRUE(pumpUntil([&] { return !seen.files.empty(); }));
    EXPECT_EQ(seen.files.front(), "gone.txt 1");
}

TEST_F(ShellChangeNotify, ReferenceCountsAndRealLetterCase)
{
    writeFile(temp / "Clip.txt", "1");
    writeFile(temp / "clip.txt", "2");
    TNCTShellChangeNotify notify(dispatcher);
    const std::string upper = (temp / "Clip.txt").string();
    const std::string lower = (temp / "clip.txt").string();
    ASSERT_TRUE(notify.addFile(upper));
    ASSERT_TRUE(notify.addFile(upper));
    ASSERT_TRUE(notify.addFile(lower));
    // All three registrations share the one folder.
    ASSERT_EQ(notify.getDirElementsCount(), 1);
    auto* dir = notify.getDirElement(0);
    // The folder counts every registration: 2 for Clip.txt plus 1 for clip.txt.
    EXPECT_EQ(dir->refCount(), 3);
    ASSERT_EQ(dir->getFileElementsCount(), 2) << "two spellings, two files";
    EXPECT_EQ(dir->getFileElement(0)->refCount(), 2);

    // A spelling that was never registered, or a folder that was never watched, is refused.
    EXPECT_FALSE(notify.releaseFile((temp / "CLIP.txt").string()));
    EXPECT_FALSE(notify.releaseFile((temp / "other" / "clip.txt").string()));
    // The first release only lowers Clip.txt from 2 to 1; the second removes it.
    EXPECT_TRUE(notify.releaseFile(upper));
    EXPECT_EQ(dir->getFileElementsCount(), 2);
    EXPECT_TRUE(notify.releaseFile(upper));
    EXPECT_EQ(dir->getFileElementsCount(), 1);
    // Another spelling of the same path is the same file.
    EXPECT_TRUE(notify.releaseFile(temp.path().string() + "/./sub/../clip.txt"));
    EXPECT_EQ(notify.getDirElementsCount(), 0);
}

TEST_F(ShellChangeNotify, MissingFolderRegistersNothing)
{
    TNCTShellChangeNotify notify(dispatcher);
    EXPECT_FALSE(notify.addFile((temp / "no-such-folder" / "clip.txt").string()));
    EXPECT_EQ(notify.getDirElementsCount(), 0);
    EXPECT_FALSE(notify.releaseFile((temp / "clip.txt").string()));
}

TEST_F(ShellChangeNotify, OneSignalReportsTheChangedFilesLastRegisteredFirst)
{
    writeFile(temp / "one.txt", "1");
    writeFile(temp / "two.txt", "2");
    writeFile(temp / "three.txt", "3");
    TNCTShellChangeNotify notify(dispatcher);
    Recorder seen;
    seen.attach(notify);
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) ASSERT_TRUE(notify.addFile((temp / name).string()));
    ASSERT_EQ(notify.getDirElementsCount(), 1);

    writeFile(temp / "one.txt", "one again");
    writeFile(temp / "three.txt", "three again");
    // One signal yields one folder event; two.txt is unchanged and is left out.
    notify.directoryChanged(notify.getDirElement(0)->watch);
    EXPECT_EQ(seen.dirs.size(), 1u);
    EXPECT_EQ(seen.files, (std::vector<std::string>{"three.txt 1", "one.txt 1"}));
}

TEST_F(ShellChangeNotify, WatchesStayWithTheirFoldersWhenOneGoes)
{
    for (const char* name : {"a", "b", "c"}) writeFile(temp / name / "f.txt", name);
    TNCTShellChangeNotify notify(dispatcher);
    Recorder seen;
    seen.attach(notify);
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(notify.addFile((temp / name / "f.txt").string()));
    // Dropping the middle folder must not shift the watches of a and c onto each other.
    ASSERT_TRUE(notify.releaseFile((temp / "b" / "f.txt").string()));
    ASSERT_EQ(notify.getDirElementsCount(), 2);

    for (const char* name : {"c", "a"}) {
        // Both folders are settled in every round, so the previous round's write cannot show up as
        // an event of the wrong folder.
        settle(seen, {temp / "a", temp / "c"});
        writeFile(temp / name / "f.txt", std::string(name) + " changed");
        ASSERT_TRUE(pumpUntil([&] { return !seen.files.empty(); })) << name;
        EXPECT_EQ(seen.dirs.back(), folder(temp / name));
        // Every folder event in the round must be the written folder's.
        for (const auto& dir : seen.dirs) EXPECT_EQ(dir, folder(temp / name));
    }

    // Cleared folders take their watches with them; registering again watches afresh.
    notify.clearDirElements();
    // b's folder was released earlier, so this is a fresh watch.
    ASSERT_TRUE(notify.addFile((temp / "b" / "f.txt").string()));
    settle(seen, {temp / "b"});
    writeFile(temp / "b" / "f.txt", "b changed");
    ASSERT_TRUE(pumpUntil([&] { return !seen.files.empty(); }));
    EXPECT_EQ(seen.dirs.back(), folder(temp / "b"));
}

TEST_F(ShellChangeNotify, EventsPostedBeforeDestructionAreDropped)
{
    writeFile(temp / "late.txt", "1");
    {
        TNCTShellChangeNotify notify(dispatcher);
        bool called = false;
        notify.onDirChange = [&](const std::string&) { called = true; };
        ASSERT_TRUE(notify.addFile((temp / "late.txt").string()));
        writeFile(temp / "late.txt", "changed");
        // Waits without pumping until the watcher thread has queued a task, so the callback cannot
        // have run yet.
        ASSERT_TRUE(testsupport::waitFor([&] { return dispatcher->pending() > 0; }));
        EXPECT_FALSE(called);
    }
    // pump returns how many tasks it ran, so this shows that the tasks outlived the notifier.
    EXPECT_GT(dispatcher->pump(), 0u);  // runs the stale tasks harmlessly
}

TEST_F(ShellChangeNotify, StartsAndStopsPromptly)
{
    // Each destruction wakes the sleeping watcher and joins it; a missed wake-up would hang here.
    for (int i = 0; i < 50; ++i) {
        TNCTShellChangeNotify notify(dispatcher);
        if (i % 2 == 0) {
            // x.txt does not exist, but its folder does, which is enough to register it.
            ASSERT_TRUE(notify.addFile((temp / "x.txt").string()));
        }
    }
}

}  // namespace
