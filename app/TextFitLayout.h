#pragma once

#include <vector>

// How the controls of a window make room for their texts in whichever language is shown,
// without widgets. A window keeps its design places; only where a text needs more than its
// design width does its control grow, and what stands after it on the same row moves right or
// narrows so that the row still ends where it did.
namespace TextFitLayout {

inline constexpr int LabelGap = 6;       // between a label and the control it names
inline constexpr int ButtonPadding = 8;  // on either side of a button's caption

// A button keeps its design width unless its caption, padded on both sides, needs more.
int ButtonWidth(int designWidth, int captionWidth);

// One control of a row, as designed, and how narrow it may become.
struct RowItem {
    int left = 0;
    int width = 0;         // a label: what its text needs; a field: its design width
    int minWidth = 0;      // a label, a button: its width (rigid); a field: its least usable width
    int designWidth = -1;  // as designed, where a text's language changed it; -1: `width`
};

struct Span {
    int left = 0;
    int width = 0;
    int right() const { return left + width; }
    bool operator==(const Span&) const = default;
};

// The row laid out left to right: each item stays at its design place unless the one before
// it, with `gap` after it, reaches further; then it moves right, and a field keeps its design
// right edge by narrowing. When the row so ends past `right`, it is pulled back from the right:
// rigid items move left, fields narrow down to their least widths. A row that still cannot end
// by `right` overflows it rather than cut a text. Two items designed closer than `gap` keep
// their own distance, measured between their design places and widths: a text that grew into
// that distance does not close it.
std::vector<Span> PackRow(const std::vector<RowItem>& items, int right, int gap = LabelGap);

// The left edge of a column of fields named by labels on their left: the design edge, or
// further right where a label (its right edge given) and `gap` reach past it.
int ColumnLeft(int designLeft, const std::vector<int>& labelRights, int gap = LabelGap);

// Right-anchored buttons of a footer or a dialog's button row: each keeps its right edge when
// it grows, and a button on the left of another moves left as far as the growth pushes it, with
// at least `gap` between them. `spans` are the design places, left to right.
std::vector<Span> PackRowFromRight(const std::vector<Span>& designs, const std::vector<int>& widths, int gap);

}  // namespace TextFitLayout
