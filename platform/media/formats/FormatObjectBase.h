#pragma once

#include "platform/com/ClassTable.h"
#include "platform/com/Unknown.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <array>
#include <new>

// Shared plumbing of the format object classes: reading a property out, duplicating an
// object, and the code the property lists of FormatInterfaces.h expand to.
namespace qorvel::media::detail {

// Writes nothing, and returns E_POINTER, when out is null.
template <typename T>
HRESULT readProperty(T* out, const T& value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// Zones index from 0 to N-1. Any other zone, negative ones included, gives E_INVALIDARG and leaves
// *out unchanged.
template <size_t N>
HRESULT readZone(int32_t zone, int32_t* out, const std::array<int32_t, N>& values)
{
    if (!out) return E_POINTER;
    if (zone < 0 || size_t(zone) >= N) return E_INVALIDARG;
    *out = values[size_t(zone)];
    return S_OK;
}

// Uses the same bounds as readZone; a write out of range changes nothing.
template <size_t N>
HRESULT writeZone(int32_t zone, int32_t value, std::array<int32_t, N>& values)
{
    if (zone < 0 || size_t(zone) >= N) return E_INVALIDARG;
    values[size_t(zone)] = value;
    return S_OK;
}

// A new object of the same class holding the same values. Derived classes are copy-assignable
// over their values (the reference count is not copied).
template <typename Derived>
HRESULT duplicate(const Derived& original, IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // *out is cleared before allocation, so an allocation failure returns with it null.
    com::ComPtr<Derived> copy(new (std::nothrow) Derived());
    if (!copy) return E_OUTOFMEMORY;
    *copy = original;
    // The caller receives the copy through QueryInterface for IUnknown, and that call's result is
    // returned as is.
    return copy->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out));
}

}  // namespace qorvel::media::detail

// The field macros expand inside a values struct, one field per property; the implement macros
// need the class to hold that struct as values_.
#define QORVEL_INT_FIELD(name) int32_t name = 0;
#define QORVEL_ZONE_FIELD(name) std::array<int32_t, kZones> name{};
// Plain int setters store any value without checks.
#define QORVEL_IMPLEMENT_INT_PROPERTY(name)                                                                          \
    HRESULT get_##name(int32_t* value) override { return qorvel::media::detail::readProperty(value, values_.name); } \
    HRESULT set_##name(int32_t value) override                                                                       \
    {                                                                                                                \
        values_.name = value;                                                                                        \
        return S_OK;                                                                                                 \
    }
// The zone getter and setter go through readZone and writeZone, with N taken from the kZones-long
// array that QORVEL_ZONE_FIELD declares.
#define QORVEL_IMPLEMENT_ZONE_PROPERTY(name)                                \
    HRESULT get_##name(int32_t zone, int32_t* value) override               \
    {                                                                       \
        return qorvel::media::detail::readZone(zone, value, values_.name);  \
    }                                                                       \
    HRESULT set_##name(int32_t zone, int32_t value) override                \
    {                                                                       \
        return qorvel::media::detail::writeZone(zone, value, values_.name); \
    }
