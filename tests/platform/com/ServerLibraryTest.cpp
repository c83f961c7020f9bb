/*
 * Tests the shared-library server end to end inside a temporary registry. Running the regsvr
 * program on the library makes its class creatable by CLSID and writes its class and ProgID keys,
 * and running it with -u removes them again. A CLSID whose InprocServer32 names a library file
 * that does not exist must fail with CO_E_DLLNOTFOUND.
 */
#include "TestServerInterfaces.h"

#include "platform/com/ClassTable.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/Process.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

namespace {

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;

TEST(ServerLibrary, RegisteredWithRegsvrThenCreatedByClsidThenUnregistered)
{
    // Held for the whole test; the checks after each regsvr run read what that child process
    // wrote, so they rely on it using this same registry.
    testsupport::TempRegistry registry;
    com::ComPtr<ITestGreeter> greeter;
    // Before registration the class is unknown, which shows the temporary registry starts without
    // it.
    EXPECT_EQ(com::createInstance(CLSID_TestGreeter, greeter), REGDB_E_CLASSNOTREG);

    auto reg = testsupport::runProcess(REGSVR_PROGRAM, {TEST_SERVER_LIBRARY});
    // Exit code 0 means registration succeeded; on failure the child's error output is printed
    // with the assertion.
    ASSERT_EQ(reg.exitCode, 0) << reg.errors;

    auto store = RegistryStore::standard();
    const std::string key = "CLSID\\" + CLSID_TestGreeter.toString();
    EXPECT_EQ(store.readValue(Hive::ClassesRoot, key + "\\InprocServer32", "ThreadingModel")->text, "Apartment");
    // The version-independent ProgID points through CurVer at the versioned one, which maps back
    // to the CLSID.
    EXPECT_EQ(store.readValue(Hive::ClassesRoot, "QorvelTest.Greeter\\CurVer", "")->text, "QorvelTest.Greeter.1");
    EXPECT_EQ(store.readValue(Hive::ClassesRoot, "QorvelTest.Greeter.1\\CLSID", "")->text,
              CLSID_TestGreeter.toString());

    ASSERT_EQ(com::createInstance(CLSID_TestGreeter, greeter), S_OK);
    EXPECT_EQ(greeter->Answer(), 42);
    // Released before unregistering, so no object of the library's class is still alive.
    greeter.reset();

    auto unreg = testsupport::runProcess(REGSVR_PROGRAM, {"-u", TEST_SERVER_LIBRARY});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.errors;
    // Unregistering removes the whole CLSID key, not just its values.
    EXPECT_FALSE(store.keyExists(Hive::ClassesRoot, key));
    EXPECT_EQ(com::createInstance(CLSID_TestGreeter, greeter), REGDB_E_CLASSNOTREG);
}

TEST(ServerLibrary, AMissingLibraryFailsCleanly)
{
    testsupport::TempRegistry registry;
    constexpr CLSID clsid = "{DEADBEEF-0000-0000-0000-000000000001}"_guid;
    // Registers a class by hand whose InprocServer32 default value names a library path that does
    // not exist.
    RegistryStore::standard().writeValue(Hive::ClassesRoot, "CLSID\\" + clsid.toString() + "\\InprocServer32", "",
                                         qorvel::registry::Value::fromString("/nonexistent/libnothing.so"));
    com::ComPtr<IUnknown> object;
    // The missing library is reported as CO_E_DLLNOTFOUND, not as an unregistered class.
    EXPECT_EQ(com::createInstance(clsid, object), CO_E_DLLNOTFOUND);
}

}  // namespace
