/*
 * Exercises the store that keeps registry-style hives of keys and typed values in files under a
 * folder. Most tests write through one RegistryStore and read through another opened on the same
 * folder, checking value types, case-insensitive matching, recursive deletion and concurrent
 * writers; one parses hive text directly through HiveData to show that damaged lines are dropped
 * one at a time. The last two cover which folders the store refuses to use and where it goes when
 * no folder is configured.
 */
#include "platform/registry/HiveData.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace qorvel::registry;

namespace {

TEST(RegistryStore, TypedValuesRoundTrip)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    // The cases cover text with backslashes, quotes, a newline, a tab and a control byte, an empty
    // string, the largest and smallest DWORD, binary holding 0x00 and 0xff, and the empty name
    // used for a key's default value.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Text", Value::fromString("C:\\Program Files\\x \"quoted\"\nsecond line\t\x01")},
        {"Empty", Value::fromString("")},
        {"Count", Value::fromDWord(0xFFFFFFFFu)},
        {"Zero", Value::fromDWord(0)},
        {"Blob", Value::fromBinary({0x00, 0x7f, 0xff, 0x10})},
        {"", Value::fromString("default value")},
    };
    for (const auto& [name, value] : cases)
        ASSERT_TRUE(store.writeValue(Hive::CurrentUser, "Software\\Telvix", name, value));

    // A second store on the same folder must return every value unchanged, compared with Value
    // equality.
    RegistryStore reopened(dir.path());
    for (const auto& [name, value] : cases) {
        auto read = reopened.readValue(Hive::CurrentUser, "Software\\Telvix", name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(*read, value) << name;
    }
    // The same key path under another hive must not see CurrentUser's values.
    EXPECT_FALSE(reopened.readValue(Hive::LocalMachine, "Software\\Telvix", "Count")) << "hives are separate";
}

TEST(RegistryStore, KeysAndNamesMatchRegardlessOfCaseAndKeepTheirCase)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    // The trailing separator here and the doubled one below must resolve to the same key as the
    // plain path.
    ASSERT_TRUE(store.writeValue(Hive::LocalMachine, "Software\\Telvix\\Cliprunner\\", "CurLang", Value::fromDWord(3)));

    auto read = store.readValue(Hive::LocalMachine, "SOFTWARE\\telvix\\CLIPRUNNER", "curlang");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dword, 3u);
    EXPECT_TRUE(store.keyExists(Hive::LocalMachine, "software\\TELVIX\\"));
    EXPECT_TRUE(store.keyExists(Hive::LocalMachine, "Software\\\\Telvix"));

    // Writing again under other spellings updates the existing value: the listings still show one
    // name spelled CurLang and one subkey spelled as first written.
    ASSERT_TRUE(store.writeValue(Hive::LocalMachine, "software\\telvix\\cliprunner", "CURLANG", Value::fromDWord(4)));
    EXPECT_EQ(store.valueNames(Hive::LocalMachine, "Software\\Telvix\\Cliprunner"),
              std::vector<std::string>{"CurLang"});
    EXPECT_EQ(store.subKeyNames(Hive::LocalMachine, "Software"), std::vector<std::string>{"Telvix"});
    EXPECT_EQ(store.readValue(Hive::LocalMachine, "Software\\Telvix\\Cliprunner", "CurLang")->dword, 4u);
}

TEST(RegistryStore, DeletesKeysWithSubkeysAndValues)
{
    testsupport::TempDir dir;
    RegistryStore store(dir.path());
    store.writeValue(Hive::ClassesRoot, "CLSID\\{A}\\InprocServer32", "", Value::fromString("lib.so"));
    // {AB} shares the text prefix {A}, so deleting {A} must match by whole path components and
    // leave {AB} standing.
    store.writeValue(Hive::ClassesRoot, "CLSID\\{AB}", "", Value::fromString("sibling with a shared prefix"));
    store.writeValue(Hive::ClassesRoot, "CLSID\\{A}", "X", Value::fromDWord(1));

    EXPECT_TRUE(store.deleteValue(Hive::ClassesRoot, "CLSID\\{A}", "x"));
    EXPECT_FALSE(store.deleteValue(Hive::ClassesRoot, "CLSID\\{A}", "x")) << "already gone";
    EXPECT_FALSE(store.deleteValue(Hive::ClassesRoot, "CLSID\\missing", "x"));
    // Deleting a key takes its subkeys and values with it, and a second delete of the same key
    // reports false.
    EXPECT_TRUE(store.deleteKey(Hive::ClassesRoot, "clsid\\{a}"));
    EXPECT_FALSE(store.keyExists(Hive::ClassesRoot, "CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(store.keyExists(Hive::ClassesRoot, "CLSID\\{AB}"));
    EXPECT_FALSE(store.deleteKey(Hive::ClassesRoot, "CLSID\\{A}"));
}

TEST(RegistryStore, DamagedLinesAreSkippedAndTheRestKept)
{
    // Each line is the header, a k line opening a key, or a typed value line; the bad number, the
    // unterminated string, the odd-length hex and the garbage line must each be skipped while the
    // two well-formed values of the key are kept.
    std::string text =
        "CLIPRUNNER-REGISTRY 1\n"
        "k \"Software\\\\Good\"\n"
        "d \"Number\" 12\n"
        "d \"BadNumber\" 12x\n"
        "s \"Unterminated \n"
        "b \"OddHex\" abc\n"
        "garbage line\n"
        "s \"Name\" \"value\"\n";
    HiveData hive = HiveData::parse(text);
    const auto* key = hive.findKey("Software\\Good");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 2u);
    EXPECT_EQ(HiveData::findValue(*key, "Number")->value.dword, 12u);
    EXPECT_EQ(HiveData::findValue(*key, "Name")->value.text, "value");
}

// Two processes each write their own values at once; neither may lose the other's.
TEST(RegistryStore, ConcurrentWriterProcessesLoseNothing)
{
    testsupport::TempDir dir;
    constexpr int kPerWriter = 60;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        // Each child opens its own store and writes 60 values with names unique to it, then leaves
        // through _exit so it runs no atexit handlers or gtest teardown from the parent's copy.
        if (children[w] == 0) {
            RegistryStore store(dir.path());
            for (int i = 0; i < kPerWriter; ++i)
                store.writeValue(Hive::CurrentUser, "Software\\Race", "w" + std::to_string(w) + "_" + std::to_string(i),
                                 Value::fromDWord(uint32_t(i)));
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryStore store(dir.path());
    // All 120 names must be present: a writer that saved a stale copy of the hive over the other's
    // would leave fewer.
    EXPECT_EQ(store.valueNames(Hive::CurrentUser, "Software\\Race").size(), size_t(2 * kPerWriter));
}

}  // namespace

namespace {

TEST(RegistryStore, AFolderSomeoneElseOwnsOrMayWriteIsRefused)
{
    testsupport::TempDir dir;
    const auto value = Value::fromString("/somewhere/libplanted.so");
    RegistryStore own(dir / "own");
    ASSERT_TRUE(own.writeValue(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32", "", value));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "own").c_str(), &st), 0);
    // A folder the store creates must get mode 0700 and count as trusted, the baseline the refused
    // cases differ from.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a store folder is made private";
    EXPECT_TRUE(own.isTrusted());

    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
    };
    // Each case first writes a value while the folder is still private, then loosens its mode or
    // changes its owner; chown with gid -1 leaves the group as it is.
    std::vector<Case> cases = {{"group-writable", 0770, ::geteuid()}, {"world-writable", 0777, ::geteuid()}};
    // Only the administrator can give a folder away.
    if (::geteuid() == 0) cases.push_back({"someone else's", 0700, 65534});
    for (const Case& c : cases) {
        const auto folder = dir / c.name;
        RegistryStore before(folder);
        ASSERT_TRUE(before.writeValue(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32", "", value));
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, gid_t(-1)), 0);
        // A store opened on the changed folder must be untrusted and then act as empty and
        // read-only: no value, no key and no write.
        RegistryStore store(folder);
        EXPECT_FALSE(store.isTrusted()) << c.name;
        EXPECT_FALSE(store.readValue(Hive::ClassesRoot, "CLSID\\{X}\\InprocServer32", "")) << c.name;
        EXPECT_FALSE(store.keyExists(Hive::ClassesRoot, "CLSID")) << c.name;
        EXPECT_FALSE(store.writeValue(Hive::CurrentUser, "Software", "x", value)) << c.name;
    }
    // An empty folder path is likewise untrusted and refuses writes.
    EXPECT_FALSE(RegistryStore({}).isTrusted());
    EXPECT_FALSE(RegistryStore({}).writeValue(Hive::CurrentUser, "Software", "x", value));
}

TEST(RegistryStore, WithoutHomeTheAccountsOwnHomeIsUsedNeverASharedFolder)
{
    // Restore puts one environment variable back as it was, or unsets it if it was absent, when
    // the test ends, even after a failed assertion.
    struct Restore {
        std::string name;
        std::optional<std::string> value;
        ~Restore()
        {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    };
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return Restore{name, v ? std::optional<std::string>(v) : std::nullopt};
    };
    Restore registry = saved("CLIPRUNNER_REGISTRY_DIR"), config = saved("XDG_CONFIG_HOME"), home = saved("HOME");
    ::unsetenv("CLIPRUNNER_REGISTRY_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // With all three variables unset, the standard folder must lie under the home directory from
    // the account's password entry, not under a folder shared between accounts.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_TRUE(account);
    EXPECT_EQ(RegistryStore::standardFolder(),
              std::filesystem::path(account->pw_dir) / ".config" / "Telvix" / "registry");
}

}  // namespace
