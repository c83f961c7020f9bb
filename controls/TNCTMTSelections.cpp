/*
 * Owns the ordered selections and pushes the list-wide fade flag and change callback into each new
 * one. It can also cut one selection in two at a position. The list fires its own callback after
 * insert, split, delete and clear, and each selection fires its copied callback for its own edits,
 * so a single split can notify several times.
 */
#include "controls/TNCTMTSelections.h"

namespace qorvel::controls {

TNCTMTSelections::~TNCTMTSelections()
{
    while (!items_.empty()) items_.pop_back();
}

void TNCTMTSelections::changed() const
{
    if (onChange_) onChange_();
}

TNCTMTSelection* TNCTMTSelections::GetSelection(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void TNCTMTSelections::SetUseFade(bool flag)
{
    if (flag == useFade_) return;
    useFade_ = flag;
    // The selections take the new flag, but their stored fade bounds stay as they are.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->SetUseFade(flag);
}

TNCTMTSelection* TNCTMTSelections::Insert(int index)
{
    auto selection = std::make_unique<TNCTMTSelection>();
    selection->SetUseFade(useFade_);
    selection->SetOnChange(onChange_);
    TNCTMTSelection* raw = selection.get();
    if (index < 0) index = 0;
    if (index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, std::move(selection));
    changed();
    return raw;
}

bool TNCTMTSelections::Split(int index, int pos)
{
    TNCTMTSelection* p = GetSelection(index);
    // The position must lie strictly inside the selection; a cut at Begin or End would leave an
    // empty part.
    if (!p || !(p->Begin() < pos && pos < p->End())) return false;
    // The new part goes in at index and p moves to index+1. p stays valid because the vector holds
    // unique_ptrs.
    TNCTMTSelection* q = Insert(index);
    q->SetOnChange(onChange_);
    // Take begin 0, fadeIn 4, fadeOut 8, end 10 and pos 2. Then q becomes 0..2 with both fades at
    // 2, so it is all fade-in, and p keeps its fades but starts at 2.
    if (pos < p->FadeIn()) {
        // Inside the fade-in: the first part fades in over its whole length.
        q->SetBounds(p->Begin(), pos, pos, pos);
        p->SetBegin(pos);
    } else if (pos < p->FadeOut()) {
        // With pos 6, q is 0..6 with fadeIn 4 and fadeOut 6, and p is 6..10 with fadeIn 6 and
        // fadeOut 8, so neither part gains a fade.
        q->SetBounds(p->Begin(), pos, p->FadeIn(), pos);
        p->SetBounds(pos, p->End(), pos, p->FadeOut());
    } else {
        q->SetBounds(p->Begin(), pos, p->FadeIn(), p->FadeOut());
        // With pos 9, q keeps fades 4 and 8 up to 9, and p becomes 9..10 with both fades at 9, so
        // it is all fade-out.
        p->SetBounds(pos, p->End(), pos, pos);
    }
    changed();
    return true;
}

void TNCTMTSelections::Delete(int index)
{
    if (!GetSelection(index)) return;
    items_.erase(items_.begin() + index);
    changed();
}

void TNCTMTSelections::Clear()
{
    while (!items_.empty()) items_.pop_back();
    changed();
}

}  // namespace qorvel::controls
