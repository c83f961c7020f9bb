/*
 * Registers the converter library by running the regsvr program against a temporary registry, then
 * checks each ProgID, class, AppID, TypeLib and interface key it writes. It then creates the
 * converter by class id on this thread's hand-pumped apartment, and checks that DllCanUnloadNow
 * follows the object's lifetime. Last, it unregisters the library and checks that the keys are
 * gone while the shared AppID root stays. The steps depend on their order: creation needs the
 * registration keys, and unloading is checked only after the object is released.
 */
#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/Process.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

// Declared with C linkage so the test calls the library's export directly, before and after the
// converter object dies.
extern "C" HRESULT DllCanUnloadNow();

namespace {

using qorvel::converter::CLSID_CQorvelSimpleConverter;
using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;

// Reads a key's default value (empty name) or a named value under ClassesRoot; an absent value
// yields "<missing>", so the failure message shows that the value does not exist.
std::string text(const RegistryStore& store, const std::string& key, const std::string& name = "")
{
    auto value = store.readValue(Hive::ClassesRoot, key, name);
    return value ? value->text : "<missing>";
}

TEST(ConverterServer, RegisteredWithRegsvrThenCreatedByClassIdThenUnregistered)
{
    testsupport::TempRegistry registry;
    // Canonical so the InprocServer32 and win32 values compared below match the path exactly;
    // canonical throws if the library file does not exist.
    const std::string library = std::filesystem::canonical(QORVEL_CONVERTER_LIBRARY).string();
    auto reg = testsupport::runProcess(REGSVR_PROGRAM, {library});
    ASSERT_EQ(reg.exitCode, 0) << reg.errors;

    auto store = RegistryStore::standard();
    const std::string clsid = CLSID_CQorvelSimpleConverter.toString();
    const std::string libId = "{E66A845A-B30C-47B9-9980-6A5D10A43EDE}";
    const std::string classKey = "CLSID\\" + clsid;
    // One entry per expected value: the key, the value name (empty for the key's default value)
    // and its text.
    struct Expected {
        std::string key, name, value;
    } expected[] = {
        {"QorvelConverter.QorvelSimpleConverter.1", "", "CQorvelSimpleConverter Object"},
        {"QorvelConverter.QorvelSimpleConverter.1\\CLSID", "", clsid},
        {"QorvelConverter.QorvelSimpleConverter", "", "CQorvelSimpleConverter Object"},
        {"QorvelConverter.QorvelSimpleConverter\\CLSID", "", clsid},
        {"QorvelConverter.QorvelSimpleConverter\\CurVer", "", "QorvelConverter.QorvelSimpleConverter.1"},
        {classKey, "", "CQorvelSimpleConverter Object"},
        {classKey + "\\ProgID", "", "QorvelConverter.QorvelSimpleConverter.1"},
        {classKey + "\\VersionIndependentProgID", "", "QorvelConverter.QorvelSimpleConverter"},
        {classKey + "\\InprocServer32", "", library},
        {classKey + "\\InprocServer32", "ThreadingModel", "apartment"},
        {classKey, "AppID", libId},
        {classKey + "\\TypeLib", "", libId},
        {"AppID\\" + libId, "", "QorvelConverter"},
        {"AppID\\libQorvelConverter.so", "AppID", libId},
        {"TypeLib\\" + libId + "\\1.0", "", "QorvelConverter"},
        {"TypeLib\\" + libId + "\\1.0\\409\\win32", "", library},
        {"Interface\\{61DF650D-F6D1-4C50-ADF5-3739DF6A3ACB}", "", "IQorvelSimpleConverter"},
        {"Interface\\{BCB3C989-FF22-4BD2-AE6E-3ECC07C9F9BF}", "", "_IQorvelSimpleConverterEvents"},
    };
    for (const auto& e : expected) EXPECT_EQ(text(store, e.key, e.name), e.value) << e.key << " " << e.name;
    // Programmable is checked only for existence; it carries no value.
    EXPECT_TRUE(store.keyExists(Hive::ClassesRoot, classKey + "\\Programmable"));

    {
        // Not in this program's class table: made through the registry, for this thread.
        ASSERT_FALSE(com::isClassRegistered(CLSID_CQorvelSimpleConverter));
        // Members are destroyed in reverse order, so the converter is released before the
        // apartment when the block ends.
        auto dispatcher = std::make_shared<com::ManualDispatcher>();
        com::ScopedApartment apartment(dispatcher);
        com::ComPtr<IQorvelSimpleConverter> converter;
        ASSERT_EQ(com::createInstance(CLSID_CQorvelSimpleConverter, converter), S_OK);
        EXPECT_TRUE(converter.as<IConnectionPointContainer>());
        // While the converter is alive, DllCanUnloadNow must report S_FALSE.
        EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "an object is alive";
    }
    // Both the converter and the apartment are gone here, so the library must report that it can
    // unload.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    auto unreg = testsupport::runProcess(REGSVR_PROGRAM, {"-u", library});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.errors;
    // Only top-level keys are listed, because subkeys such as CurVer or InprocServer32 cannot
    // outlive their parent.
    for (const auto& key : {classKey, std::string("QorvelConverter.QorvelSimpleConverter"),
                            std::string("QorvelConverter.QorvelSimpleConverter.1"), "AppID\\" + libId,
                            std::string("AppID\\libQorvelConverter.so"), "TypeLib\\" + libId,
                            std::string("Interface\\{61DF650D-F6D1-4C50-ADF5-3739DF6A3ACB}")})
        EXPECT_FALSE(store.keyExists(Hive::ClassesRoot, key)) << key;
    EXPECT_TRUE(store.keyExists(Hive::ClassesRoot, "AppID")) << "shared with every other server";
}

}  // namespace
