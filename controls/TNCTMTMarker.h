#pragma once

#include <functional>

namespace qorvel::controls {

// A single value marked on the trim bar; a fixed marker can be clicked but not dragged.
class TNCTMTMarker {
public:
    using Notify = std::function<void()>;

    int Value() const { return value_; }
    bool Fixed() const { return fixed_; }
    void SetValue(int v);
    void SetFixed(bool flag);
    void SetOnChange(Notify notify) { onChange_ = std::move(notify); }

private:
    int value_ = 0;
    bool fixed_ = false;
    Notify onChange_;
};

}  // namespace qorvel::controls
