/*
 * Exercises QorvelRegistry, a typed wrapper over one key of a RegistryStore, with each test first
 * opening a TempRegistry; the checks rely on the store starting without the keys they use. Reads
 * of missing keys or values return the caller's default and create nothing, while writes create
 * the key. Key paths and value names match without regard to case. A value stored with another
 * type than the one asked for raises RegistryError and leaves the object usable. Several checks
 * read the store directly through RegistryStore::standard() to confirm what the wrapper did.
 */
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/RegistryError.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

namespace {

// A key path with a trailing backslash under a parent that no test creates, so every read through
// it must miss.
constexpr std::string_view kMissingKey = "Software\\Telvix\\Nothing\\Here\\";

TEST(QorvelRegistry, MissingKeysAndValuesGiveTheDefaultAndCreateNothing)
{
    // Constructed before any registry object in the test, so the store it sets up is in place for
    // all of them.
    testsupport::TempRegistry registry;
    QorvelRegistry key(Hive::CurrentUser, kMissingKey);
    EXPECT_EQ(key.ReadString("Name", "fallback"), "fallback");
    EXPECT_EQ(key.ReadInteger("Name", -7), -7);
    // Asking with both true and false shows the default is passed through rather than a fixed
    // false.
    EXPECT_TRUE(key.ReadBool("Name", true));
    EXPECT_FALSE(key.ReadBool("Name", false));
    EXPECT_DOUBLE_EQ(key.ReadFloat("Name", 2.5), 2.5);
    EXPECT_FALSE(key.ValueExists("Name"));
    EXPECT_TRUE(key.ReadNames().empty());
    // An empty subkey name asks about the key itself, which does not exist yet.
    EXPECT_FALSE(key.KeyExists(""));
    EXPECT_FALSE(key.KeyExists("Sub"));
    EXPECT_FALSE(key.DeleteValue("Name"));
    EXPECT_FALSE(key.DeleteKey("Sub"));
    // Checked on the store itself: after all the reads, deletes and existence tests above, not
    // even the parent below Software may exist.
    EXPECT_FALSE(RegistryStore::standard().keyExists(Hive::CurrentUser, "Software\\Telvix"))
        << "reads left a key behind";

    // Present key, missing value: still the default.
    key.WriteString("Other", "x");
    // WriteString created the key, so this read finds the key but not the value and must still
    // fall back.
    EXPECT_EQ(key.ReadInteger("Name", 11), 11);
    EXPECT_FALSE(key.DeleteValue("Name"));
}

TEST(QorvelRegistry, WritesCreateTheKeyAndReadBackTyped)
{
    testsupport::TempRegistry registry;
    // The second object below opens this key with a different spelling, so its reads show that key
    // paths compare without regard to case.
    QorvelRegistry key(Hive::CurrentUser, ProductRegistryKey);
    key.WriteString(persisted::value::LastUsedDevice, "iPod classic");
    key.WriteInteger(persisted::value::Index, -3);
    key.WriteBool(persisted::value::ShowOneCPUWarning, true);
    key.WriteFloat("Ratio", 1.0 / 3.0);
    // Path(1) yields the value name read back below as Path1; the text holds non-ASCII characters,
    // so the round trip also covers UTF-8.
    key.WriteString(persisted::value::Path(1), "/home/u/Videos/ä ö");

    // A second object for the same key, spelled in other case, sees the same values.
    QorvelRegistry other(Hive::CurrentUser, "software\\TELVIX\\cliprunner\\2.00");
    // Value names match without regard to case as well: lastuseddevice finds LastUsedDevice.
    EXPECT_EQ(other.ReadString("lastuseddevice", ""), "iPod classic");
    EXPECT_EQ(other.ReadInteger("Index", 0), -3);
    EXPECT_TRUE(other.ReadBool("ShowOneCPUWarning", false));
    // Exact equality rather than a tolerance: the double written must come back bit for bit.
    EXPECT_EQ(other.ReadFloat("Ratio", 0), 1.0 / 3.0);
    EXPECT_EQ(other.ReadString("Path1", ""), "/home/u/Videos/ä ö");
    // Names come back with the case used when writing, here in the order they were written.
    EXPECT_EQ(other.ReadNames(),
              (std::vector<std::string>{"LastUsedDevice", "Index", "ShowOneCPUWarning", "Ratio", "Path1"}));
    EXPECT_TRUE(other.ValueExists("RATIO"));

    // The value types are the ones a reader of the store expects.
    auto stored = RegistryStore::standard().readValue(Hive::CurrentUser, ProductRegistryKey, "ShowOneCPUWarning");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Value::fromDWord(1));
    EXPECT_FALSE(QorvelRegistry(Hive::LocalMachine, ProductRegistryKey).ValueExists("Index")) << "hives are apart";
}

TEST(QorvelRegistry, BoolsReadAnyNonZeroAsTrue)
{
    testsupport::TempRegistry registry;
    auto store = RegistryStore::standard();
    const struct {
        uint32_t stored;
        bool expected;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0xFFFFFFFFu, true}};
    // Each case writes a DWORD straight to the store; only zero reads as false, and all bits set
    // still reads as true.
    for (const auto& c : cases) {
        store.writeValue(Hive::LocalMachine, ProductRegistryKey, "Flag", Value::fromDWord(c.stored));
        // The default passed is the opposite of the expected result, so a read that fell back to
        // the default would fail.
        EXPECT_EQ(QorvelRegistry(Hive::LocalMachine, ProductRegistryKey).ReadBool("Flag", !c.expected), c.expected)
            << c.stored;
    }
}

TEST(QorvelRegistry, AValueOfAnotherTypeRaisesAndTheObjectStaysUsable)
{
    testsupport::TempRegistry registry;
    auto store = RegistryStore::standard();
    const std::string_view key = SuiteRegistryKey;
    // Values are written straight to the store with types chosen to clash with the reads below.
    store.writeValue(Hive::LocalMachine, key, "Text", Value::fromString("12"));
    store.writeValue(Hive::LocalMachine, key, "Number", Value::fromDWord(12));
    // Four and eight bytes of binary: only the eight-byte value is accepted by ReadFloat, as the
    // last check shows.
    store.writeValue(Hive::LocalMachine, key, "Short", Value::fromBinary({1, 2, 3, 4}));
    store.writeValue(Hive::LocalMachine, key, "Eight", Value::fromBinary({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));

    QorvelRegistry reg(Hive::LocalMachine, key);
    // Each case names the read, wraps it in a lambda capturing reg by reference, and gives the
    // exact RegistryError text, which quotes the value name.
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {"integer from string", [&] { reg.ReadInteger("Text", 0); }, "Invalid data type for 'Text'"},
        {"bool from string", [&] { reg.ReadBool("Text", false); }, "Invalid data type for 'Text'"},
        {"string from integer", [&] { reg.ReadString("Number", ""); }, "Invalid data type for 'Number'"},
        {"float from integer", [&] { reg.ReadFloat("Number", 0); }, "Invalid data type for 'Number'"},
        {"float from 4 bytes", [&] { reg.ReadFloat("Short", 0); }, "Invalid data type for 'Short'"},
        {"integer from binary", [&] { reg.ReadInteger("Eight", 0); }, "Invalid data type for 'Eight'"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only if the read returned normally.
            ADD_FAILURE() << c.what << " did not raise";
        } catch (const RegistryError& e) {
            // Only RegistryError is caught here; any other exception escapes the loop and
            // GoogleTest reports it as a failure of the test.
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        // After every failed read the same object must still read a well-typed value, so a failure
        // leaves no bad state behind.
        EXPECT_EQ(reg.ReadInteger("Number", 0), 12) << "after " << c.what;
    }
    // The eight-byte binary value is the form ReadFloat accepts, unlike the four-byte one it
    // refused above.
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Eight", 0), 1.5);
}

TEST(QorvelRegistry, SubkeysListsDeletesAndTests)
{
    testsupport::TempRegistry registry;
    auto store = RegistryStore::standard();

    // The store check below uses this path without the trailing backslash, so the separator at the
    // end is dropped.
    QorvelRegistry parent(Hive::CurrentUser, "Software\\Telvix\\Parent\\");
    // The list is empty for a missing key and for a new one alike; the store check tells which
    // happened.
    EXPECT_TRUE(parent.ReadSubKeys().empty());
    EXPECT_TRUE(store.keyExists(Hive::CurrentUser, "Software\\Telvix\\Parent")) << "listing subkeys creates the key";

    // Writing through a deeper path creates A and A\Deep in one step; only direct children appear
    // in the list below.
    QorvelRegistry(Hive::CurrentUser, "Software\\Telvix\\Parent\\A\\Deep").WriteInteger("V", 1);
    QorvelRegistry(Hive::CurrentUser, "Software\\Telvix\\Parent\\B").WriteInteger("V", 2);
    EXPECT_EQ(parent.ReadSubKeys(), (std::vector<std::string>{"A", "B"}));
    // Subkey paths may span several levels and match without regard to case.
    EXPECT_TRUE(parent.KeyExists("a\\deep"));
    EXPECT_TRUE(parent.KeyExists(""));
    EXPECT_FALSE(parent.KeyExists("C"));

    EXPECT_FALSE(parent.DeleteKey("")) << "an empty name never deletes the key itself";
    // Deleting A removes its child Deep as well, and a second delete of A reports false because
    // nothing is left.
    EXPECT_TRUE(parent.DeleteKey("A"));
    EXPECT_FALSE(parent.KeyExists("A\\Deep"));
    EXPECT_FALSE(parent.DeleteKey("A"));
    EXPECT_EQ(parent.ReadSubKeys(), std::vector<std::string>{"B"});

    parent.WriteString("Gone", "soon");
    // Value deletion matches the name without regard to case and reports whether something was
    // removed.
    EXPECT_TRUE(parent.DeleteValue("gone"));
    EXPECT_FALSE(parent.DeleteValue("Gone"));
    EXPECT_FALSE(parent.ValueExists("Gone"));
}

TEST(QorvelRegistry, AnExplicitStoreIsUsedInsteadOfTheStandardOne)
{
    testsupport::TempRegistry registry;
    // A separate directory backs the explicit store, apart from the standard store that
    // TempRegistry provides.
    testsupport::TempDir other;
    RegistryStore store(other.path());
    QorvelRegistry key(store, Hive::LocalMachine, SuiteRegistryKey);
    key.WriteString(persisted::value::HelpPath, "/opt/help");
    EXPECT_EQ(key.ReadString(persisted::value::HelpPath, ""), "/opt/help");
    // The standard store under the same hive and key sees nothing, so the write went only to the
    // explicit store.
    EXPECT_FALSE(QorvelRegistry(Hive::LocalMachine, SuiteRegistryKey).ValueExists(persisted::value::HelpPath));
}

}  // namespace
