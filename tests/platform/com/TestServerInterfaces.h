#pragma once

#include "platform/com/Unknown.h"

// The interface of the test server library's one class.
struct ITestGreeter : IUnknown {
    static constexpr IID iid = "{5B0E8C43-2F7A-4C21-9E35-6D1A0B7C9F10}"_guid;
    using Base = IUnknown;
    virtual int32_t Answer() = 0;

protected:
    ~ITestGreeter() = default;
};

constexpr CLSID CLSID_TestGreeter = "{0D6B5E1A-93C4-4F2E-8A7B-2C5D9E1F3A46}"_guid;
