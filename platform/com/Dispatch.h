#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <vector>

using DISPID = int32_t;

// Late-bound calls by member number: what event interfaces are fired through. Only the
// member number and the arguments travel; there is no type library here.
struct IDispatch : IUnknown {
    static constexpr IID iid = "{00020400-0000-0000-C000-000000000046}"_guid;
    using Base = IUnknown;

    virtual HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant* result) = 0;

protected:
    ~IDispatch() = default;
};
