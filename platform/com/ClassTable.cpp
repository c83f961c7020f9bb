/*
 * Maps class identifiers to factory functions in one process-wide table guarded by a mutex.
 * createInstance looks in the table first and, for a class not found there, reads the library path
 * from the registry, loads that library once and asks its DllGetClassObject for a class factory.
 * ScopedClassOverride swaps a factory into the table and puts back the previous one when it ends,
 * and makeClassFactory wraps a factory function in an IClassFactory object.
 */
#include "platform/com/ClassTable.h"

#include "platform/registry/RegistryStore.h"

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

namespace com {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<CLSID, ClassFactoryFn> classes;
    // Loaded server libraries stay loaded for the life of the process: objects they made
    // may be alive anywhere, and unloading under them would be fatal.
    std::unordered_map<std::string, void*> libraries;
};

Table& table()
{
    // A function-local static is built on first use, so registering classes from other static
    // initializers does not depend on initialization order.
    static Table t;
    return t;
}

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

HRESULT createFromServerLibrary(REFCLSID clsid, REFIID iid, void** out)
{
    using qorvel::registry::Hive;
    auto store = qorvel::registry::RegistryStore::standard();
    // A library named by a hive others could write would run their code in ours.
    if (!store.isTrusted()) return REGDB_E_CLASSNOTREG;
    // The empty value name reads the key's default value, which is where registerServerClass
    // writes the module path.
    auto path = store.readValue(Hive::ClassesRoot, "CLSID\\" + clsid.toString() + "\\InprocServer32", "");
    if (!path || path->type != qorvel::registry::ValueType::String || path->text.empty()) return REGDB_E_CLASSNOTREG;

    void* library = nullptr;
    {
        std::lock_guard lock(table().mutex);
        // operator[] adds a null entry on first sight, and a failed dlopen leaves it null, so a
        // later call tries to load the library again. Loading under the lock keeps two threads
        // from opening the same path at once.
        auto& loaded = table().libraries[path->text];
        // RTLD_NOW resolves every symbol at load, so a library with missing symbols fails here
        // instead of in a later call; RTLD_LOCAL keeps its symbols out of other libraries'
        // lookups.
        if (!loaded) loaded = ::dlopen(path->text.c_str(), RTLD_NOW | RTLD_LOCAL);
        library = loaded;
    }
    if (!library) return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(library, "DllGetClassObject"));
    if (!getClassObject) return CO_E_DLLNOTFOUND;

    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(clsid, IClassFactory::iid, factory.putVoid());
    if (FAILED(hr)) return hr;
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory's reference is released when this returns; the created object holds its own.
    return factory->CreateInstance(nullptr, iid, out);
}

class ClassFactory : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(ClassFactoryFn fn) : fn_(std::move(fn)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Aggregation is refused, so every object from this table stands alone.
        if (outer) return CLASS_E_NOAGGREGATION;
        return fn_(iid, out);
    }
    // Locking is a no-op, since server libraries are never unloaded.
    HRESULT LockServer(bool) override { return S_OK; }

private:
    ClassFactoryFn fn_;
};

}  // namespace

void registerClass(REFCLSID clsid, ClassFactoryFn factory)
{
    std::lock_guard lock(table().mutex);
    table().classes[clsid] = std::move(factory);
}

void unregisterClass(REFCLSID clsid)
{
    std::lock_guard lock(table().mutex);
    table().classes.erase(clsid);
}

bool isClassRegistered(REFCLSID clsid)
{
    std::lock_guard lock(table().mutex);
    return table().classes.count(clsid) != 0;
}

HRESULT createInstance(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    ClassFactoryFn factory;
    {
        std::lock_guard lock(table().mutex);
        auto it = table().classes.find(clsid);
        // The function is copied and called after the lock is released, so a factory that itself
        // registers or creates classes does not deadlock on the non-recursive mutex, and an
        // unregister during the call cannot destroy the function being run.
        if (it != table().classes.end()) factory = it->second;
    }
    if (factory) return factory(iid, out);
    return createFromServerLibrary(clsid, iid, out);
}

ScopedClassOverride::ScopedClassOverride(REFCLSID clsid, ClassFactoryFn factory) : clsid_(clsid)
{
    std::lock_guard lock(table().mutex);
    // When no factory was present, operator[] makes an empty slot, and the empty previous_ tells
    // the destructor to erase the entry.
    auto& slot = table().classes[clsid];
    previous_ = std::move(slot);
    slot = std::move(factory);
}

ScopedClassOverride::~ScopedClassOverride()
{
    std::lock_guard lock(table().mutex);
    // Overrides of one CLSID must end in reverse order of creation; otherwise an earlier
    // override's factory is put back into the table.
    if (previous_) table().classes[clsid_] = std::move(previous_);
    else table().classes.erase(clsid_);
}

ComPtr<IClassFactory> makeClassFactory(ClassFactoryFn factory)
{
    return ComPtr<IClassFactory>(new ClassFactory(std::move(factory)));
}

}  // namespace com
