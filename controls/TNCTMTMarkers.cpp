/*
 * Keeps the trim bar's markers in an owning vector and fires the list's change callback after each
 * insert, delete or clear. Each new marker gets a copy of that callback, so its own value edits
 * reach the same listener.
 */
#include "controls/TNCTMTMarkers.h"

namespace qorvel::controls {

TNCTMTMarkers::~TNCTMTMarkers()
{
    while (!items_.empty()) items_.pop_back();
}

void TNCTMTMarkers::changed() const
{
    if (onChange_) onChange_();
}

TNCTMTMarker* TNCTMTMarkers::GetMarker(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

TNCTMTMarker* TNCTMTMarkers::Insert(int index)
{
    auto marker = std::make_unique<TNCTMTMarker>();
    // The callback is copied at insert time, so a later SetOnChange on the list reaches only
    // markers inserted after it.
    marker->SetOnChange(onChange_);
    TNCTMTMarker* raw = marker.get();
    // An index outside the list is clamped rather than refused: -3 inserts at the front and
    // count+5 appends.
    if (index < 0) index = 0;
    if (index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, std::move(marker));
    changed();
    return raw;
}

void TNCTMTMarkers::Delete(int index)
{
    // An index that GetMarker rejects is ignored, and nothing fires for it.
    if (!GetMarker(index)) return;
    items_.erase(items_.begin() + index);
    changed();
}

void TNCTMTMarkers::Clear()
{
    while (!items_.empty()) items_.pop_back();
    // Fires even when the list was already empty.
    changed();
}

}  // namespace qorvel::controls
