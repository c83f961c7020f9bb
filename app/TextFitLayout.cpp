#include "app/TextFitLayout.h"

#include <algorithm>

namespace TextFitLayout {

int ButtonWidth(int designWidth, int captionWidth) { return std::max(designWidth, captionWidth + 2 * ButtonPadding); }

std::vector<Span> PackRow(const std::vector<RowItem>& items, int right, int gap)
{
    const auto rigid = [](const RowItem& item) { return item.minWidth >= item.width; };
    std::vector<Span> spans(items.size());
    // A design that sets two controls closer than `gap` keeps them so.
    std::vector<int> gaps(items.size(), gap);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const RowItem& before = items[i - 1];
        const int designGap =
            items[i].left - (before.left + (before.designWidth >= 0 ? before.designWidth : before.width));
        if (designGap >= 0) gaps[i] = std::min(gap, designGap);
    }
    // Left to right: an item moves right only when the one before reaches into it; a field
    // keeps its design right edge and so narrows, down to its least width.
    const auto forward = [&] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const RowItem& item = items[i];
            const int left =
                i == 0 ? std::max(spans[i].left, item.left) : std::max(spans[i].left, spans[i - 1].right() + gaps[i]);
            const int end = rigid(item) ? left + item.width : std::max({spans[i].right(), left + item.minWidth});
            spans[i] = {left, end - left};
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) spans[i] = {items[i].left, items[i].width};
    forward();
    if (spans.empty() || spans.back().right() <= right) return spans;
    // Right to left: the row is pulled back to end by `right`; a rigid item moves left whole, a
    // field narrows from its right edge.
    int limit = right;
    for (std::size_t i = items.size(); i-- > 0;) {
        Span& span = spans[i];
        if (span.right() > limit) {
            const int left = rigid(items[i]) ? limit - items[i].width : std::min(span.left, limit - items[i].minWidth);
            span = {left, limit - left};
        }
        limit = span.left - gaps[i];
    }
    // Nothing may have been pulled past its neighbour or the row's start: such a row overflows
    // its end instead, where a test sees it.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!rigid(items[i])) spans[i].width = std::max(spans[i].width, items[i].minWidth);
    forward();
    return spans;
}

int ColumnLeft(int designLeft, const std::vector<int>& labelRights, int gap)
{
    int left = designLeft;
    for (int labelRight : labelRights) left = std::max(left, labelRight + gap);
    return left;
}

std::vector<Span> PackRowFromRight(const std::vector<Span>& designs, const std::vector<int>& widths, int gap)
{
    std::vector<Span> spans(designs.size());
    for (std::size_t i = designs.size(); i-- > 0;) {
        int right = designs[i].right();
        if (i + 1 < designs.size()) right = std::min(right, spans[i + 1].left - gap);
        spans[i] = {right - widths[i], widths[i]};
    }
    return spans;
}

}  // namespace TextFitLayout
