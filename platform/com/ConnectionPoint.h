/*
 * Declares the connection point interfaces and a template that keeps a map of advised sinks keyed
 * by cookie, guarded by a mutex. Advise queries each sink for the Sink interface and stores that
 * typed reference, and Unadvise drops it by cookie. Firing goes through forEachSink, which copies
 * the sinks out under the lock and calls them with the lock released.
 */
#pragma once

#include "platform/com/ComPtr.h"

#include <map>
#include <mutex>
#include <vector>

struct IConnectionPoint : IUnknown {
    static constexpr IID iid = "{B196B286-BAB4-101A-B69C-00AA00341D07}"_guid;
    using Base = IUnknown;

    virtual HRESULT GetConnectionInterface(IID* out) = 0;
    // The sink must answer the connection's interface; the cookie identifies it for Unadvise.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;

protected:
    // The protected destructor blocks deleting through an interface pointer; lifetime goes only
    // through Release.
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid = "{B196B284-BAB4-101A-B69C-00AA00341D07}"_guid;
    using Base = IUnknown;

    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

namespace com {

// One connection point for sinks of interface `Sink`. Firing works on a snapshot of the
// sinks, so a sink may Advise or Unadvise from inside its handler.
template <typename Sink>
class ConnectionPoint : public ComObject<IConnectionPoint> {
public:
    HRESULT GetConnectionInterface(IID* out) override
    {
        if (!out) return E_POINTER;
        *out = Sink::iid;
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override
    {
        if (!sink || !cookie) return E_POINTER;
        ComPtr<Sink> typed;
        // A sink that does not answer Sink's interface, or answers with null, is refused and
        // nothing is stored.
        if (FAILED(sink->QueryInterface(Sink::iid, typed.putVoid())) || !typed) return CONNECT_E_CANNOTCONNECT;
        std::lock_guard lock(mutex_);
        *cookie = ++lastCookie_;
        sinks_.emplace(*cookie, std::move(typed));
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) override
    {
        std::lock_guard lock(mutex_);
        // An unknown or already removed cookie gives CONNECT_E_NOCONNECTION.
        return sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
    }

    std::vector<ComPtr<Sink>> sinks() const
    {
        std::lock_guard lock(mutex_);
        std::vector<ComPtr<Sink>> out;
        out.reserve(sinks_.size());
        // Each copy holds its own reference, so a sink that is unadvised while events fire stays
        // alive until the snapshot goes away.
        for (const auto& [cookie, sink] : sinks_) out.push_back(sink);
        return out;
    }

    template <typename Fn>
    void forEachSink(Fn&& fn) const
    {
        // The handler runs without mutex_ held; a handler calling Advise or Unadvise would
        // otherwise deadlock on the non-recursive mutex.
        for (const auto& sink : sinks()) fn(sink.get());
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        // Sinks already in a snapshot that is firing are still called.
        sinks_.clear();
    }

private:
    mutable std::mutex mutex_;
    // The map is ordered by cookie, so sinks are called in the order they were advised.
    std::map<uint32_t, ComPtr<Sink>> sinks_;
    uint32_t lastCookie_ = 0;
};

}  // namespace com
