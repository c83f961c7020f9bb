#pragma once

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

// Every interface derives from IUnknown and names its identifier as `iid`; an interface
// that extends another names it as `Base`, so QueryInterface can answer for the whole chain.
struct IUnknown {
    static constexpr IID iid = "{00000000-0000-0000-C000-000000000046}"_guid;

    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = "{00000001-0000-0000-C000-000000000046}"_guid;
    using Base = IUnknown;

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

namespace com {

template <typename I>
constexpr const IID& iidOf()
{
    return I::iid;
}

namespace detail {
template <typename I>
concept HasBase = requires
{
    typename I::Base;
};

// The interface pointer for `iid` along I's chain of bases, or nullptr.
template <typename I>
void* castAlongChain(I* self, REFIID iid)
{
    if (iid == I::iid) return self;
    if constexpr (HasBase<I>) return castAlongChain<typename I::Base>(static_cast<typename I::Base*>(self), iid);
    else return nullptr;
}
}  // namespace detail

// The reference-counting root of our classes: implements IUnknown for every listed interface
// (and their bases). Objects are made with `new` and deleted by their last Release.
template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::iid) {
            *out = unknown();
        } else if (void* p = findInterface(iid)) {
            *out = p;
        } else if (void* extra = queryExtra(iid)) {
            *out = extra;
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override
    {
        uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    // Takes a reference unless the last one is already gone (the object is being destroyed):
    // how a weak link, such as a queued timer step, pins an object for one call.
    bool tryAddRef()
    {
        uint32_t n = refs_.load(std::memory_order_relaxed);
        while (n != 0)
            if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) return true;
        return false;
    }

    IUnknown* unknown() { return static_cast<First*>(this); }
    uint32_t refCount() const { return refs_.load(); }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    // Further interfaces a class answers for (aggregated or inner objects); nullptr for none.
    virtual void* queryExtra(REFIID) { return nullptr; }

private:
    void* findInterface(REFIID iid)
    {
        void* found = detail::castAlongChain<First>(static_cast<First*>(this), iid);
        ((found = found ? found : detail::castAlongChain<Rest>(static_cast<Rest*>(this), iid)), ...);
        return found;
    }

    std::atomic<uint32_t> refs_{0};
};

}  // namespace com
