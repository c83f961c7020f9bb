/*
 * Stores a marker's value or fixed flag and fires the change callback only when the new value
 * differs, so setting the same value again notifies nobody.
 */
#include "controls/TNCTMTMarker.h"

namespace qorvel::controls {

void TNCTMTMarker::SetValue(int v)
{
    if (v == value_) return;
    value_ = v;
    if (onChange_) onChange_();
}

void TNCTMTMarker::SetFixed(bool flag)
{
    if (flag == fixed_) return;
    fixed_ = flag;
    if (onChange_) onChange_();
}

}  // namespace qorvel::controls
