#include "controls/TNCTMTMarkers.h"

namespace qorvel::controls {

TNCTMTMarkers::~TNCTMTMarkers()
{
    while (!items_.empty())
        items_.pop_back();
}

void TNCTMTMarkers::changed() const
{
    if (onChange_)
        onChange_();
}

TNCTMTMarker* TNCTMTMarkers::getMarker(int index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

TNCTMTMarker* TNCTMTMarkers::insert(int index)
{
    auto marker = std::make_unique<TNCTMTMarker>();
    marker->setOnChange(onChange_);
    TNCTMTMarker* raw = marker.get();
    if (index < 0)
        index = 0;
    if (index > getCount())
        index = getCount();
    items_.insert(items_.begin() + index, std::move(marker));
    changed();
    return raw;
}

void TNCTMTMarkers::deleteAt(int index)
{
    if (!getMarker(index))
        return;
    items_.erase(items_.begin() + index);
    changed();
}

void TNCTMTMarkers::clear()
{
    while (!items_.empty())
        items_.pop_back();
    changed();
}

}  // namespace qorvel::controls
