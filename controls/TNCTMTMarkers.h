#pragma once

#include "controls/TNCTMTMarker.h"

#include <memory>
#include <vector>

namespace qorvel::controls {

// The owning, ordered list of the trim bar's markers.
class TNCTMTMarkers {
public:
    using Notify = TNCTMTMarker::Notify;

    TNCTMTMarkers() = default;
    ~TNCTMTMarkers();
    TNCTMTMarkers(const TNCTMTMarkers&) = delete;
    TNCTMTMarkers& operator=(const TNCTMTMarkers&) = delete;

    int GetCount() const { return static_cast<int>(items_.size()); }
    TNCTMTMarker* GetMarker(int index) const;  // null outside the list
    void SetOnChange(Notify notify) { onChange_ = std::move(notify); }

    // The new marker starts at 0, not fixed; the caller sets its value right afterwards.
    TNCTMTMarker* Insert(int index);
    void Delete(int index);
    void Clear();

private:
    void changed() const;

    std::vector<std::unique_ptr<TNCTMTMarker>> items_;
    Notify onChange_;
};

}  // namespace qorvel::controls
