#pragma once

#include <deque>
#include <optional>

namespace qorvel::converter {

// The order book between the encoders and the merger. Parts are handed out in the order of
// their numbers, finish in any order, and are passed on strictly in that order: a part that
// finished early waits until every part before it has been passed on. Its encoder is free
// again at once, so a slow slice holds up the merger but not the other encoders.
//
// The bound keeps the part files on disk few: another part may be handed out only while at
// most `maxInFlight` parts are unfinished, waiting here or queued at the merger, or when
// nothing is pending here at all (the merger then still works through its queue).
class SliceSequencer {
public:
    explicit SliceSequencer(int maxInFlight = 8);

    // May another part be handed out while `queuedAtMerger` parts wait at the merger?
    bool MayHandOut(int queuedAtMerger) const;
    // Part numbers must rise by one from 0 (a part handed out twice or skipped is refused).
    bool HandedOut(int part);
    // `part` is complete on disk; false when it was not pending.
    bool Finished(int part);
    // The oldest pending part when it has finished, taken out of the book; none otherwise.
    std::optional<int> NextInOrder();
    // `part` goes on to the range's end: the pending parts after it are void and no further
    // part is handed out. A later call may only move the end earlier, never past a part
    // passed on.
    void EndAt(int part);

    // The oldest part still pending, finished or not: the one the merger waits for.
    std::optional<int> Head() const;
    int Pending() const { return int(Pending_.size()); }
    int HandedOutCount() const { return Next_; }

private:
    struct Entry {
        int Part;
        bool Done;
    };
    std::deque<Entry> Pending_;
    int Next_ = 0;
    std::optional<int> Last_;
    int MaxInFlight_;
};

}  // namespace qorvel::converter
