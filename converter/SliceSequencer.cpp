/*
 * Keeps pending parts as a deque of consecutive entries. HandedOut appends the next number and
 * Finished marks one done. NextInOrder pops the front only once it is done, and EndAt caps the
 * range and drops the pending parts past the cap.
 */
#include "converter/SliceSequencer.h"

namespace qorvel::converter {

SliceSequencer::SliceSequencer(int maxInFlight) : MaxInFlight_(maxInFlight) {}

bool SliceSequencer::MayHandOut(int queuedAtMerger) const
{
    // Once the end is passed nothing more is handed out. Otherwise, with 8 allowed, 3 pending and
    // 5 queued at the merger, 8 ≤ 8 permits one more, and an empty book always permits.
    if (Last_ && Next_ > *Last_) return false;
    return Pending_.empty() || Pending() + queuedAtMerger <= MaxInFlight_;
}

bool SliceSequencer::HandedOut(int part)
{
    if (part != Next_ || (Last_ && part > *Last_)) return false;
    Pending_.push_back({part, false});
    ++Next_;
    return true;
}

bool SliceSequencer::Finished(int part)
{
    if (Pending_.empty()) return false;
    // Pending parts are consecutive, so the entry's position follows from its number.
    int index = part - Pending_.front().Part;
    if (index < 0 || index >= Pending() || Pending_[size_t(index)].Done) return false;
    Pending_[size_t(index)].Done = true;
    return true;
}

std::optional<int> SliceSequencer::NextInOrder()
{
    if (Pending_.empty() || !Pending_.front().Done) return std::nullopt;
    int part = Pending_.front().Part;
    Pending_.pop_front();
    return part;
}

void SliceSequencer::EndAt(int part)
{
    if (Last_ && *Last_ <= part) return;
    Last_ = part;
    while (!Pending_.empty() && Pending_.back().Part > part) Pending_.pop_back();
}

std::optional<int> SliceSequencer::Head() const
{
    if (Pending_.empty()) return std::nullopt;
    return Pending_.front().Part;
}

}  // namespace qorvel::converter
