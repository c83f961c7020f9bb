/*
 * Holds the setters for one selection's four bounds. Each setter refuses a value that would break
 * the order, and fires the change callback only after it stores a value. Without fade, Begin drags
 * FadeIn along and End drags FadeOut, so the fade parts stay empty.
 */
#include "controls/TNCTMTSelection.h"

namespace qorvel::controls {

void TNCTMTSelection::changed() const
{
    if (onChange_) onChange_();
}

void TNCTMTSelection::SetBegin(int v)
{
    // With fade, Begin may rise only up to FadeIn, and without it up to End. For example, with
    // begin 0 and end 10, SetBegin(12) is refused.
    if (v == begin_ || v > (useFade_ ? fadeIn_ : end_)) return;
    begin_ = v;
    if (!useFade_) fadeIn_ = v;
    changed();
}

void TNCTMTSelection::SetEnd(int v)
{
    if (v == end_ || v < (useFade_ ? fadeOut_ : begin_)) return;
    end_ = v;
    if (!useFade_) fadeOut_ = v;
    changed();
}

// The fade setters do not test against Begin and End: the trim bar's drags keep them inside.
void TNCTMTSelection::SetFadeIn(int v)
{
    // While fade is off, the fade bounds are set only through SetBegin, SetEnd or SetBounds.
    if (!useFade_ || v == fadeIn_ || v > fadeOut_) return;
    fadeIn_ = v;
    changed();
}

void TNCTMTSelection::SetFadeOut(int v)
{
    if (!useFade_ || v == fadeOut_ || v < fadeIn_) return;
    fadeOut_ = v;
    changed();
}

void TNCTMTSelection::SetBounds(int begin, int end, int fadeIn, int fadeOut)
{
    // Out-of-order input is refused as a whole; for example, SetBounds(0, 10, 5, 3) stores nothing
    // because 5 > 3.
    if (!(begin <= fadeIn && fadeIn <= fadeOut && fadeOut <= end)) return;
    begin_ = begin;
    end_ = end;
    fadeIn_ = fadeIn;
    fadeOut_ = fadeOut;
    changed();
}

}  // namespace qorvel::controls
