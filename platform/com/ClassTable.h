#pragma once

#include "platform/com/ComPtr.h"

#include <functional>
#include <new>
#include <string>

namespace com {

// Makes one object of a class and answers the requested interface on it.
using ClassFactoryFn = std::function<HRESULT(REFIID iid, void** out)>;

// Classes linked into the program register here (each library offers a function that
// registers its classes; a static registrar in an unreferenced object file would be dropped
// by the linker). A class not in the table is looked up in the registry under
// HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, whose library is loaded and asked for its
// class object.
void registerClass(REFCLSID clsid, ClassFactoryFn factory);
void unregisterClass(REFCLSID clsid);
bool isClassRegistered(REFCLSID clsid);

HRESULT createInstance(REFCLSID clsid, REFIID iid, void** out);

template <typename I>
HRESULT createInstance(REFCLSID clsid, ComPtr<I>& out)
{
    return createInstance(clsid, I::iid, out.putVoid());
}

template <typename I>
ComPtr<I> createInstance(REFCLSID clsid)
{
    ComPtr<I> out;
    createInstance(clsid, I::iid, out.putVoid());
    return out;
}

// A factory for a class of ours made with `new T()`.
template <typename T>
ClassFactoryFn factoryFor()
{
    return [](REFIID iid, void** out) -> HRESULT {
        // Constructors allocate too: their bad_alloc is answered like a failed new.
        try {
            ComPtr<T> object(new T());
            return object->QueryInterface(iid, out);
        } catch (const std::bad_alloc&) {
            if (out) *out = nullptr;
            return E_OUTOFMEMORY;
        }
    };
}

// Puts a class in the table for the lifetime of the object and restores what was there
// before: tests use it to stand fakes in for media components.
class ScopedClassOverride {
public:
    ScopedClassOverride(REFCLSID clsid, ClassFactoryFn factory);
    ~ScopedClassOverride();
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

private:
    CLSID clsid_;
    ClassFactoryFn previous_;
};

// A class factory object over a ClassFactoryFn, for DllGetClassObject.
ComPtr<IClassFactory> makeClassFactory(ClassFactoryFn factory);

}  // namespace com
