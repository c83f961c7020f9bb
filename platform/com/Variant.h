#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace com {

enum class VarType { Empty, Int32, Double, Bool, String, Unknown, DoubleArray };

// The values that cross our COM-like boundaries: named parameters, event arguments and
// arrays of doubles (durations per DVD title).
class Variant {
public:
    Variant() = default;
    Variant(int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(Bstr v) : value_(std::move(v)) {}
    Variant(ComPtr<IUnknown> v) : value_(std::move(v)) {}
    Variant(std::vector<double> v) : value_(std::move(v)) {}

    VarType type() const { return VarType(value_.index()); }
    bool empty() const { return type() == VarType::Empty; }

    // Numeric reads convert between integer, double and bool the way a caller that does not
    // look at the type expects; a string or an interface reads as 0.
    int32_t toInt() const;
    double toDouble() const;
    bool toBool() const;
    VARIANT_BOOL toVariantBool() const { return toBool() ? VARIANT_TRUE : VARIANT_FALSE; }

    const Bstr* string() const { return std::get_if<Bstr>(&value_); }
    ComPtr<IUnknown> unknown() const;
    const std::vector<double>* doubles() const { return std::get_if<std::vector<double>>(&value_); }

    bool operator==(const Variant&) const = default;

private:
    std::variant<std::monostate, int32_t, double, bool, Bstr, ComPtr<IUnknown>, std::vector<double>> value_;
};

}  // namespace com
