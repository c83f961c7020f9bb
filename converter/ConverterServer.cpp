// The library's server entry points and its registration data.
#include "converter/CQorvelSimpleConverter.h"
#include "converter/ConverterClasses.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/media/components/CQorvelVideoEncoder.h"
#include "platform/media/components/CVideoFile3.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "platform/registry/RegistryStore.h"

#include <filesystem>

// Default visibility keeps these C-named entry points visible to the loader even when the library
// hides its other symbols.
#define QORVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace qorvel::converter {

namespace {

using registry::Hive;
using registry::RegistryStore;
using registry::Value;

// The standard marshaler of dual interfaces.
constexpr CLSID kAutomationProxy = "{00020424-0000-0000-C000-000000000046}"_guid;

// The converter class's registry data: apartment threading, with both the AppID and the type
// library keyed by the library's LIBID.
com::ServerClassInfo classInfo()
{
    com::ServerClassInfo info;
    info.clsid = CLSID_CQorvelSimpleConverter;
    info.description = "CQorvelSimpleConverter Object";
    info.progId = "QorvelConverter.QorvelSimpleConverter.1";
    info.versionIndependentProgId = "QorvelConverter.QorvelSimpleConverter";
    info.threadingModel = "apartment";
    info.appId = LIBID_QorvelConverter.toString();
    info.typeLib = LIBID_QorvelConverter.toString();
    return info;
}

// Gives the file of the module that holds classInfo's code, that is this library, whichever
// program loaded it.
std::string modulePath() { return com::modulePathOf(reinterpret_cast<const void*>(&classInfo)); }

std::string moduleFileName() { return std::filesystem::path(modulePath()).filename().string(); }

std::string typeLibKey() { return "TypeLib\\" + LIBID_QorvelConverter.toString(); }

std::string interfaceKey(REFIID iid) { return "Interface\\" + iid.toString(); }

// A class that is already in the table is left as it is, so whatever stands in for it keeps its
// place.
template <typename Class>
void registerUnlessPresent(REFCLSID clsid)
{
    if (!com::isClassRegistered(clsid)) com::registerClass(clsid, com::factoryFor<Class>());
}

void registerMediaClassesUsed()
{
    registerUnlessPresent<media::CVideoFile3>(media::CLSID_CVideoFile3);
    registerUnlessPresent<media::CQorvelVideoEncoder>(media::CLSID_CQorvelVideoEncoder);
    registerUnlessPresent<media::CQorvelCompressedVideoFrame>(media::CLSID_CQorvelCompressedVideoFrame);
}

// The application and the type library, which a Windows server registers beside its class.
bool registerLibraryKeys()
{
    auto store = RegistryStore::standard();
    const std::string libId = LIBID_QorvelConverter.toString();
    const std::string path = modulePath();
    bool ok = true;
    auto put = [&](const std::string& key, const std::string& name, const std::string& value) {
        // The write comes before "&& ok", so it still runs after an earlier failure. A single
        // failed write makes the whole call answer false.
        ok = store.writeValue(Hive::ClassesRoot, key, name, Value::fromString(value)) && ok;
    };
    put("AppID\\" + libId, "", "QorvelConverter");
    put("AppID\\" + moduleFileName(), "AppID", libId);
    put(typeLibKey() + "\\1.0", "", "QorvelConverter");
    put(typeLibKey() + "\\1.0\\409\\win32", "", path);
    put(typeLibKey() + "\\1.0\\FLAGS", "", "0");
    put(typeLibKey() + "\\1.0\\HELPDIR", "", std::filesystem::path(path).parent_path().string());
    auto describe = [&](REFIID iid, const std::string& name) {
        put(interfaceKey(iid), "", name);
        // Both interfaces are marshalled by the standard automation proxy, which finds them
        // through the TypeLib entries written next.
        put(interfaceKey(iid) + "\\ProxyStubClsid32", "", kAutomationProxy.toString());
        put(interfaceKey(iid) + "\\TypeLib", "", libId);
        put(interfaceKey(iid) + "\\TypeLib", "Version", "1.0");
    };
    describe(IQorvelSimpleConverter::iid, "IQorvelSimpleConverter");
    describe(_IQorvelSimpleConverterEvents::iid, "_IQorvelSimpleConverterEvents");
    return ok;
}

void unregisterLibraryKeys()
{
    auto store = RegistryStore::standard();
    // The AppID key itself is shared with every other server and stays.
    store.deleteKey(Hive::ClassesRoot, "AppID\\" + LIBID_QorvelConverter.toString());
    store.deleteKey(Hive::ClassesRoot, "AppID\\" + moduleFileName());
    store.deleteKey(Hive::ClassesRoot, typeLibKey());
    store.deleteKey(Hive::ClassesRoot, interfaceKey(IQorvelSimpleConverter::iid));
    store.deleteKey(Hive::ClassesRoot, interfaceKey(_IQorvelSimpleConverterEvents::iid));
}

}  // namespace

// For programs that link the library: the converter class is registered every time, and the media
// classes only where nothing is registered for them yet.
void registerConverterClasses()
{
    com::registerClass(CLSID_CQorvelSimpleConverter, &CQorvelSimpleConverter::CreateInstance);
    registerMediaClassesUsed();
}

}  // namespace qorvel::converter

using qorvel::converter::CLSID_CQorvelSimpleConverter;
using qorvel::converter::CQorvelSimpleConverter;

namespace {

// The exported functions are called by programs that know nothing of C++ exceptions: one that
// escaped would end the caller.
template <typename Body>
HRESULT guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace

QORVEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    // The out pointer is nulled before the class check, so on every failure that follows the
    // caller sees null.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(clsid == CLSID_CQorvelSimpleConverter)) return CLASS_E_CLASSNOTAVAILABLE;
    return guarded([&] {
        // The media classes are registered on each factory request. This covers hosts that load
        // the library through the registry and so never call registerConverterClasses.
        qorvel::converter::registerMediaClassesUsed();
        return com::makeClassFactory(&CQorvelSimpleConverter::CreateInstance)->QueryInterface(iid, out);
    });
}

// The library may be unloaded only while no converter object is alive; S_FALSE keeps it loaded.
QORVEL_EXPORT HRESULT DllCanUnloadNow() { return CQorvelSimpleConverter::LiveObjects() == 0 ? S_OK : S_FALSE; }

QORVEL_EXPORT HRESULT DllRegisterServer()
{
    return guarded([] {
        // The class keys are written first. The library keys are written only once those succeed,
        // and a failure there answers SELFREG_E_CLASS.
        HRESULT hr = com::registerServerClass(qorvel::converter::classInfo(), qorvel::converter::modulePath());
        if (FAILED(hr)) return hr;
        return qorvel::converter::registerLibraryKeys() ? S_OK : SELFREG_E_CLASS;
    });
}

QORVEL_EXPORT HRESULT DllUnregisterServer()
{
    return guarded([] {
        // The library keys are removed first and answer nothing, so the result reported is the
        // class removal's alone.
        qorvel::converter::unregisterLibraryKeys();
        return com::unregisterServerClass(qorvel::converter::classInfo());
    });
}
