/*
 * Converts a Variant's int, double and bool alternatives to one another; any other type of content
 * converts to 0, 0.0 or false.
 */
#include "platform/com/Variant.h"

#include <cmath>
#include <limits>

namespace com {

int32_t Variant::toInt() const
{
    switch (type()) {
        case VarType::Int32: return std::get<int32_t>(value_);
        case VarType::Bool: return std::get<bool>(value_) ? -1 : 0;
        case VarType::Double: {
            double d = std::get<double>(value_);
            // NaN and infinities give 0; out-of-range values clamp, so 3e9 gives 2147483647.
            if (!std::isfinite(d)) return 0;
            if (d >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
            if (d <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
            // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
            return int32_t(d);
        }
        default: return 0;
    }
}

double Variant::toDouble() const
{
    switch (type()) {
        case VarType::Int32: return std::get<int32_t>(value_);
        case VarType::Double: return std::get<double>(value_);
        case VarType::Bool: return std::get<bool>(value_) ? -1.0 : 0.0;
        default: return 0.0;
    }
}

bool Variant::toBool() const
{
    switch (type()) {
        case VarType::Int32: return std::get<int32_t>(value_) != 0;
        // NaN compares unequal to zero, so it converts to true.
        case VarType::Double: return std::get<double>(value_) != 0.0;
        case VarType::Bool: return std::get<bool>(value_);
        default: return false;
    }
}

ComPtr<IUnknown> Variant::unknown() const
{
    // get_if yields null for any other alternative, and the copy returned carries its own
    // reference.
    if (auto* p = std::get_if<ComPtr<IUnknown>>(&value_)) return *p;
    return {};
}

}  // namespace com
