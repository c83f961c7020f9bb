#include "controls/TNCTMTSelections.h"

namespace qorvel::controls {

TNCTMTSelections::~TNCTMTSelections()
{
    while (!items_.empty())
        items_.pop_back();
}

void TNCTMTSelections::changed() const
{
    if (onChange_)
        onChange_();
}

TNCTMTSelection* TNCTMTSelections::getSelection(int index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void TNCTMTSelections::setUseFade(bool flag)
{
    if (flag == useFade_)
        return;
    useFade_ = flag;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        (*it)->setUseFade(flag);
}

TNCTMTSelection* TNCTMTSelections::insert(int index)
{
    auto selection = std::make_unique<TNCTMTSelection>();
    selection->setUseFade(useFade_);
    selection->setOnChange(onChange_);
    TNCTMTSelection* raw = selection.get();
    if (index < 0)
        index = 0;
    if (index > getCount())
        index = getCount();
    items_.insert(items_.begin() + index, std::move(selection));
    changed();
    return raw;
}

bool TNCTMTSelections::split(int index, int pos)
{
    TNCTMTSelection* p = getSelection(index);
    if (!p || !(p->begin() < pos && pos < p->end()))
        return false;
    TNCTMTSelection* q = insert(index);
    q->setOnChange(onChange_);
    if (pos < p->fadeIn()) {
        // Inside the fade-in: the first part fades in over its whole length.
        q->setBounds(p->begin(), pos, pos, pos);
        p->setBegin(pos);
    } else if (pos < p->fadeOut()) {
        q->setBounds(p->begin(), pos, p->fadeIn(), pos);
        p->setBounds(pos, p->end(), pos, p->fadeOut());
    } else {
        q->setBounds(p->begin(), pos, p->fadeIn(), p->fadeOut());
        p->setBounds(pos, p->end(), pos, pos);
    }
    changed();
    return true;
}

void TNCTMTSelections::deleteAt(int index)
{
    if (!getSelection(index))
        return;
    items_.erase(items_.begin() + index);
    changed();
}

void TNCTMTSelections::clear()
{
    while (!items_.empty())
        items_.pop_back();
    changed();
}

}  // namespace qorvel::controls
