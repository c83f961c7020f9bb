#pragma once

#include <functional>

namespace qorvel::controls {

// A single value marked on the trim bar; a fixed marker can be clicked but not dragged.
class TNCTMTMarker {
public:
    using Notify = std::function<void()>;

    int value() const { return value_; }
    bool fixed() const { return fixed_; }
    void setValue(int v);
    void setFixed(bool flag);
    void setOnChange(Notify notify) { onChange_ = std::move(notify); }

private:
    int value_ = 0;
    bool fixed_ = false;
    Notify onChange_;
};

}  // namespace qorvel::controls
