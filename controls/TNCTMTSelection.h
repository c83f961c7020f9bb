#pragma once

#include <functional>

namespace qorvel::controls {

// One selection of the trim bar: a value range with optional fade-in and fade-out parts.
// The setters keep Begin <= FadeIn <= FadeOut <= End and refuse silently what would break it.
class TNCTMTSelection {
public:
    using Notify = std::function<void()>;

    int Begin() const { return begin_; }
    int End() const { return end_; }
    int FadeIn() const { return fadeIn_; }
    int FadeOut() const { return fadeOut_; }
    bool UseFade() const { return useFade_; }

    void SetBegin(int v);
    void SetEnd(int v);
    void SetFadeIn(int v);
    void SetFadeOut(int v);
    // Stores all four when they are in order (also when nothing changes); ignores UseFade.
    void SetBounds(int begin, int end, int fadeIn, int fadeOut);

    // Only the flag: the fade bounds keep their values (the list copies it into its items).
    void SetUseFade(bool flag) { useFade_ = flag; }
    void SetOnChange(Notify notify) { onChange_ = std::move(notify); }

    // Read by the trim bar's hit test only: a fixed edge cannot be grabbed with the mouse.
    bool FixedBegin = false;
    bool FixedEnd = false;
    bool FixedFades = false;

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
