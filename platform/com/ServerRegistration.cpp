/*
 * Writes and removes the registry keys under HKEY_CLASSES_ROOT that make a shared-library class
 * creatable by CLSID or ProgID. registerServerClass records the module path as InprocServer32's
 * default value, which is where ClassTable.cpp looks it up when it loads a server library.
 * modulePathOf finds that path for an address in the calling library.
 */
#include "platform/com/ServerRegistration.h"

#include "platform/registry/RegistryStore.h"

#include <dlfcn.h>

#include <filesystem>

namespace com {

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

HRESULT registerServerClass(const ServerClassInfo& info, const std::string& modulePath)
{
    auto store = RegistryStore::standard();
    const std::string clsid = info.clsid.toString();
    const std::string classKey = "CLSID\\" + clsid;
    bool ok = true;
    auto put = [&](const std::string& key, const std::string& name, const std::string& value) {
        // The write comes before `&& ok`, so a failed write does not skip the ones after it; any
        // failure makes the result SELFREG_E_CLASS.
        ok = store.writeValue(Hive::ClassesRoot, key, name, Value::fromString(value)) && ok;
    };

    if (!info.progId.empty()) {
        // The empty name writes the key's default value.
        put(info.progId, "", info.description);
        put(info.progId + "\\CLSID", "", clsid);
    }
    if (!info.versionIndependentProgId.empty()) {
        put(info.versionIndependentProgId, "", info.description);
        put(info.versionIndependentProgId + "\\CLSID", "", clsid);
        // CurVer is written only when a versioned ProgID exists for it to name.
        if (!info.progId.empty()) put(info.versionIndependentProgId + "\\CurVer", "", info.progId);
    }
    put(classKey, "", info.description);
    if (!info.progId.empty()) put(classKey + "\\ProgID", "", info.progId);
    if (!info.versionIndependentProgId.empty())
        put(classKey + "\\VersionIndependentProgID", "", info.versionIndependentProgId);
    ok = store.createKey(Hive::ClassesRoot, classKey + "\\Programmable") && ok;
    put(classKey + "\\InprocServer32", "", modulePath);
    put(classKey + "\\InprocServer32", "ThreadingModel", info.threadingModel);
    if (!info.appId.empty()) put(classKey, "AppID", info.appId);
    if (!info.typeLib.empty()) put(classKey + "\\TypeLib", "", info.typeLib);
    return ok ? S_OK : SELFREG_E_CLASS;
}

// The results of deleteKey are ignored, so this returns S_OK in every case.
HRESULT unregisterServerClass(const ServerClassInfo& info)
{
    auto store = RegistryStore::standard();
    store.deleteKey(Hive::ClassesRoot, "CLSID\\" + info.clsid.toString());
    if (!info.progId.empty()) store.deleteKey(Hive::ClassesRoot, info.progId);
    if (!info.versionIndependentProgId.empty()) store.deleteKey(Hive::ClassesRoot, info.versionIndependentProgId);
    return S_OK;
}

std::string modulePathOf(const void* address)
{
    Dl_info info{};
    // An address that dladdr cannot place, or that has no file name, gives an empty path.
    if (!::dladdr(address, &info) || !info.dli_fname) return {};
    std::error_code ec;
    auto absolute = std::filesystem::canonical(info.dli_fname, ec);
    // canonical resolves relative paths and symbolic links; when it fails, the name dladdr
    // reported is returned as it stands.
    return ec ? std::string(info.dli_fname) : absolute.string();
}

}  // namespace com
