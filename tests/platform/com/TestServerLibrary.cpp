// A shared-library server with one class, registered and created as the converter is.
#include "TestServerInterfaces.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"

namespace {

class TestGreeter : public com::ComObject<ITestGreeter> {
public:
    // The fixed value the registry test checks after creating the object by CLSID.
    int32_t Answer() override { return 42; }
};

com::ServerClassInfo info()
{
    // Registration and unregistration both take this info, so both touch the same CLSID and ProgID
    // keys.
    return {CLSID_TestGreeter, "TestGreeter Object", "QorvelTest.Greeter.1", "QorvelTest.Greeter"};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    // After the null check, *out is cleared so every later failure returns it null.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(clsid == CLSID_TestGreeter)) return CLASS_E_CLASSNOTAVAILABLE;
    return com::makeClassFactory(com::factoryFor<TestGreeter>())->QueryInterface(iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    // The library finds its own file from the address of one of its functions and records that
    // path as the server.
    return com::registerServerClass(info(), com::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return com::unregisterServerClass(info());
}
