#pragma once

#include <functional>

namespace qorvel::controls {

// One selection of the trim bar: a value range with optional fade-in and fade-out parts.
// The setters keep Begin <= FadeIn <= FadeOut <= End and refuse silently what would break it.
class TNCTMTSelection {
public:
    using Notify = std::function<void()>;

    int begin() const { return begin_; }
    int end() const { return end_; }
    int fadeIn() const { return fadeIn_; }
    int fadeOut() const { return fadeOut_; }
    bool useFade() const { return useFade_; }

    void setBegin(int v);
    void setEnd(int v);
    void setFadeIn(int v);
    void setFadeOut(int v);
    // Stores all four when they are in order (also when nothing changes); ignores UseFade.
    void setBounds(int begin, int end, int fadeIn, int fadeOut);

    // Only the flag: the fade bounds keep their values (the list copies it into its items).
    void setUseFade(bool flag) { useFade_ = flag; }
    void setOnChange(Notify notify) { onChange_ = std::move(notify); }

    // Read by the trim bar's hit test only: a fixed edge cannot be grabbed with the mouse.
    bool fixedBegin = false;
    bool fixedEnd = false;
    bool fixedFades = false;

private:
    void changed() const;

    int begin_ = 0;
    int end_ = 0;
    int fadeIn_ = 0;
    int fadeOut_ = 0;
    bool useFade_ = false;
    Notify onChange_;
};

}  // namespace qorvel::controls
