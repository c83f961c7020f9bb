/*
 * Tests the item-id list helpers of QORVELUTILS and the ShellFolder wrapper over the file system.
 * A list here is a run of items, each starting with a two-byte size that counts itself, ended by a
 * two-byte zero; listOf builds such lists by hand so that sizes, walking, copying and joining can
 * be checked byte by byte. The ShellFolder tests parse real paths in a TempDir into lists and
 * check names, attributes, refusals and icon indexes, with a FakeDriveInfo supplying drive kinds.
 */
#include "app/QorvelShell.h"
#include "app/SystemImageList.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace QORVELUTILS;
using qorvel::shell::PidlPtr;
namespace fs = std::filesystem;

namespace {

// A list of items of the given total sizes (each with its size field), filled with 'x'.
PidlPtr listOf(const std::vector<uint16_t>& sizes)
{
    // Two bytes for the terminator. Example: sizes {20, 30} give 52, which PIDLSize reports below.
    int total = 2;
    for (auto s : sizes) total += s;
    PidlPtr list(CreatePIDL(total));
    auto* at = reinterpret_cast<uint8_t*>(list.get());
    for (auto s : sizes) {
        // Copies the two size bytes in host order; each size must be at least 2 for the fill
        // length s - 2 to make sense.
        std::memcpy(at, &s, 2);
        std::memset(at + 2, 'x', s - 2u);
        at += s;
    }
    at[0] = at[1] = 0;
    return list;
}

// Parses path relative to folder into a list owned by the returned PidlPtr; a failed parse records
// a test failure and returns an empty pointer.
PidlPtr parse(const ShellFolder& folder, const std::string& path)
{
    ITEMIDLIST* list = nullptr;
    EXPECT_EQ(folder.ParseDisplayName(path, &list), S_OK) << path;
    return PidlPtr(list);
}

// Byte view of a list, so tests can compare positions in bytes.
const uint8_t* at(const ITEMIDLIST* p) { return reinterpret_cast<const uint8_t*>(p); }

TEST(ItemIdLists, SizesWalksCopiesAndJoins)
{
    // PIDLSize counts the terminator, so a null list is 0 while an empty one is 2.
    EXPECT_EQ(PIDLSize(nullptr), 0);
    PidlPtr empty(CreatePIDL(2));
    EXPECT_EQ(PIDLSize(empty.get()), 2);
    // Stripping the last item of an empty list gives back the same pointer.
    EXPECT_EQ(StripLastID(empty.get()), empty.get());
    EXPECT_EQ(StripLastID(nullptr), nullptr);

    auto two = listOf({20, 30});
    EXPECT_EQ(PIDLSize(two.get()), 52);
    // NextPIDL steps over the first item by its size: 20 bytes on.
    EXPECT_EQ(at(NextPIDL(two.get())), at(two.get()) + 20);

    auto three = listOf({4, 6, 8});
    // StripLastID returns where the last item starts: past 4 and 6, at byte 10.
    EXPECT_EQ(at(StripLastID(three.get())), at(three.get()) + 10);

    PidlPtr copy(CopyPIDL(three.get()));
    ASSERT_TRUE(copy);
    // The copy holds the whole list: items of 4, 6 and 8 plus the 2-byte terminator make 20 bytes.
    EXPECT_EQ(std::memcmp(copy.get(), three.get(), 20), 0);

    PidlPtr joined(ConcatPIDLs(two.get(), three.get()));
    // Joining drops the first list's terminator: 52 - 2 = 50 bytes of items, then all 20 bytes of
    // the second.
    EXPECT_EQ(PIDLSize(joined.get()), 50 + 20);
    EXPECT_EQ(std::memcmp(at(joined.get()) + 50, three.get(), 20), 0);
    // A null first list yields a copy of the second.
    PidlPtr second(ConcatPIDLs(nullptr, three.get()));
    EXPECT_EQ(PIDLSize(second.get()), 20);
    EXPECT_EQ(std::memcmp(second.get(), three.get(), 20), 0);
    PidlPtr first(ConcatPIDLs(two.get(), nullptr));  // a missing second list counts as empty
    EXPECT_EQ(PIDLSize(first.get()), 52);

    // CopyITEMID copies only the item it is given, here the 6-byte second one, and terminates it:
    // 6 + 2 = 8.
    ITEMIDLIST* item = CopyITEMID(ShellMalloc::Task(), NextPIDL(three.get()));
    EXPECT_EQ(PIDLSize(item), 8);
    DisposePIDL(item);
    // Disposing null is allowed.
    DisposePIDL(nullptr);

    // Without an allocator nothing can be made.
    ShellMalloc* task = ShellMalloc::Task();
    // The task allocator is global, so it is put back afterwards for the tests that follow.
    ShellMalloc::SetTask(nullptr);
    EXPECT_EQ(CreatePIDL(10), nullptr);
    EXPECT_EQ(CopyPIDL(three.get()), nullptr);
    ShellMalloc::SetTask(task);
}

TEST(ShellItems, NamesAndAttributesOfFileSystemItems)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "Videos" / "Holiday");
    fs::create_directories(dir / "Empty");
    testsupport::writeFile(dir / "Videos" / "clip.avi", "x");
    fs::create_directory_symlink(dir / "Videos", dir / "Link");

    // Paths given to Desktop are absolute, while those given to a ShellFolder built on a directory
    // are relative to it.
    const ShellFolder& desktop = ShellFolder::Desktop();
    auto videos = parse(desktop, (dir / "Videos").string());
    // true asks for the full path, false for the last name only.
    EXPECT_EQ(DisplayName(&desktop, videos.get(), true), (dir / "Videos").string());
    EXPECT_EQ(DisplayName(&desktop, videos.get(), false), "Videos");
    EXPECT_TRUE(IsFolder(&desktop, videos.get()));
    EXPECT_TRUE(HasChildrenFolders(&desktop, videos.get()));

    ShellFolder base(dir.path().string());
    auto clip = parse(base, "Videos/clip.avi");
    EXPECT_FALSE(IsFolder(&base, clip.get()));
    EXPECT_EQ(DisplayName(&base, clip.get(), false), "clip.avi");
    // With true, DisplayNameABS gives the absolute path even though clip was parsed relative to
    // base.
    EXPECT_EQ(DisplayNameABS(&base, clip.get(), false), "clip.avi");
    EXPECT_EQ(DisplayNameABS(&base, clip.get(), true), (dir / "Videos" / "clip.avi").string());
    EXPECT_FALSE(HasChildrenFolders(&base, parse(base, "Empty").get()));

    // attributes is in and out: the bits asked for go in, and for the link both come back set.
    uint32_t attributes = qorvel::shell::saLink | qorvel::shell::saFolder;
    auto link = parse(base, "Link");
    ASSERT_EQ(base.GetAttributesOf(link.get(), &attributes), S_OK);
    EXPECT_EQ(attributes, qorvel::shell::saLink | qorvel::shell::saFolder);

    ::chmod((dir / "Empty").c_str(), 0555);
    attributes = qorvel::shell::saReadOnly;
    // Read-only comes from mode 0555 on the folder, not from a volume entry.
    base.GetAttributesOf(parse(base, "Empty").get(), &attributes);
    // root bypasses permission bits, so the result is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(attributes, qorvel::shell::saReadOnly);
    }
    ::chmod((dir / "Empty").c_str(), 0755);

    // Paths outside the folder or that do not exist are not items of it.
    ITEMIDLIST* none = nullptr;
    // A path leaving base through .. is refused like one that does not exist, and the out pointer
    // stays null.
    EXPECT_EQ(base.ParseDisplayName("../elsewhere", &none), E_INVALIDARG);
    EXPECT_EQ(base.ParseDisplayName("missing", &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    // For a null list or a null folder DisplayName gives the text 0 rather than an empty string.
    EXPECT_EQ(DisplayName(&base, nullptr, false), "0");
    EXPECT_EQ(DisplayName(nullptr, clip.get(), false), "0");
    EXPECT_FALSE(IsFolder(&base, nullptr));
}

TEST(ShellItems, ListsThatDoNotHoldPlainNamesNameNothing)
{
    // Each name leads to a folder that exists, so only the name can make it no item.
    testsupport::TempDir dir;
    fs::create_directories(dir / "a" / "b");
    ShellFolder base(dir.path().string());
    // .. and . would step out of base or stay on it, and a/b holds a separator.
    for (const char* name : {"..", ".", "a/b"}) {
        // One item whose size covers the 2 size bytes plus the name, written over listOf's filler
        // with no terminating NUL.
        auto list = listOf({static_cast<uint16_t>(std::strlen(name) + 2)});
        std::memcpy(reinterpret_cast<uint8_t*>(list.get()) + 2, name, std::strlen(name));
        // Such an item has no path, DisplayName gives 0, and BindToObject fails.
        EXPECT_EQ(base.PathOf(list.get()), "") << name;
        EXPECT_EQ(DisplayName(&base, list.get(), true), "0") << name;
        std::unique_ptr<ShellFolder> bound;
        EXPECT_NE(base.BindToObject(list.get(), &bound), S_OK) << name;
    }
}

TEST(ShellItems, IconIndexByKindOfFolder)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "dvd");
    testsupport::writeFile(dir / "file.txt", "x");

    // / is a Fixed volume and dvd an Optical one; the fake stays in force until scope ends.
    qorvel::shell::FakeDriveInfo drives;
    drives.volumes.push_back({.rootPath = "/", .kind = qorvel::shell::DriveKind::Fixed});
    drives.volumes.push_back({.rootPath = (dir / "dvd").string(), .kind = qorvel::shell::DriveKind::Optical});
    qorvel::shell::ScopedFake<qorvel::shell::DriveInfo> scope(drives);

    const ShellFolder& desktop = ShellFolder::Desktop();
    EXPECT_EQ(ImageIndex(parse(desktop, (dir / "folder").string()).get(), false, false), SystemImageList::Folder);
    // With both flags true a folder gets OpenFolder instead of Folder.
    EXPECT_EQ(ImageIndex(parse(desktop, (dir / "folder").string()).get(), true, true), SystemImageList::OpenFolder);
    // A folder that is an Optical volume root takes the disc icon rather than Folder.
    EXPECT_EQ(ImageIndex(parse(desktop, (dir / "dvd").string()).get(), false, false), SystemImageList::OpticalDisc);
    EXPECT_EQ(ImageIndex(parse(desktop, (dir / "file.txt").string()).get(), false, false), SystemImageList::Document);
    // An empty list maps to HardDisk, matching / registered above as a Fixed volume.
    PidlPtr root(CreatePIDL(2));
    EXPECT_EQ(ImageIndex(root.get(), false, false), SystemImageList::HardDisk);
}

}  // namespace
