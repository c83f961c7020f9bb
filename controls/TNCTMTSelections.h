#pragma once

#include "controls/TNCTMTSelection.h"

#include <memory>
#include <vector>

namespace qorvel::controls {

// The owning, ordered list of the trim bar's selections. It neither sorts nor checks its
// items: the trim bar keeps them ascending and apart (InsertSelection).
class TNCTMTSelections {
public:
    using Notify = TNCTMTSelection::Notify;

    TNCTMTSelections() = default;
    virtual ~TNCTMTSelections();
    TNCTMTSelections(const TNCTMTSelections&) = delete;
    TNCTMTSelections& operator=(const TNCTMTSelections&) = delete;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Null for an index outside the list.
    TNCTMTSelection* GetSelection(int index) const;

    bool UseFade() const { return useFade_; }
    void SetUseFade(bool flag);
    // Copied into every selection that insert() creates; fired after insert, split, delete and clear.
    void SetOnChange(Notify notify) { onChange_ = std::move(notify); }

    // Expects 0 <= index <= count; the items from index on move up one place.
    TNCTMTSelection* Insert(int index);
    // Cuts selection `index` in two at pos (strictly inside it); the new part comes first.
    bool Split(int index, int pos);
    void Delete(int index);
    void Clear();

private:
    void changed() const;

    std::vector<std::unique_ptr<TNCTMTSelection>> items_;
    bool useFade_ = false;
    Notify onChange_;
};

}  // namespace qorvel::controls
