/*
 * Applies TextFitLayout to real widgets. Each fit function measures texts with the widget's font,
 * turns the widgets into RowItem or Span values, and writes back the computed geometry. The
 * designed geometry is stored as a dynamic property the first time design() sees a widget, so
 * later fits start from it and RestoreDesign can undo them. Labels wrapped by FitWrapping are
 * marked with a separate property and unwrapped there too. Combo boxes marked by KeepEntriesWhole
 * get their least width from their widest entry.
 */
#include "app/TextFit.h"

#include "app/TextFitLayout.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace TextFit {

namespace {

constexpr const char* kDesignProperty = "textFitDesign";
constexpr const char* kWholeEntriesProperty = "textFitWholeEntries";
constexpr int kLeastFieldWidth = 48;
constexpr int kSectionPadding = 2 * 6;  // a header section's margins and its divider

QRect design(QWidget* widget)
{
    const QVariant recorded = widget->property(kDesignProperty);
    if (recorded.isValid()) return recorded.toRect();
    // Recorded only once: later calls return this first geometry even after fitting has moved the
    // widget.
    widget->setProperty(kDesignProperty, widget->geometry());
    return widget->geometry();
}

int captionWidth(const QWidget* widget, const QString& caption)
{
    return widget->fontMetrics().horizontalAdvance(caption);
}

int buttonWidth(QPushButton* button, const std::vector<QString>& captions)
{
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    int widest = captionWidth(button, button->text());
    for (const QString& caption : captions) widest = std::max(widest, captionWidth(button, caption));
    // For example, a design width of 75 and a caption of 80 give max(75, 80 + 2 × 8) = 96.
    return TextFitLayout::ButtonWidth(design(button).width(), widest + icon);
}

// The width at which a combo box shows its widest entry whole: the entry beside the box's own
// frame and arrow.
int wholeEntriesWidth(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The font's widths have fractions: a text is drawn whole only where its exact width fits.
    const QFontMetricsF metrics(combo->font());
    qreal widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // The box's width minus its edit field is what the frame and arrow take. For example, a width
    // of 120, a field of 95 and a widest entry of 60.3 give 25 + 61 + 2 = 88.
    return combo->width() - field.width() + static_cast<int>(std::ceil(widest)) + 2;
}

const QComboBox* wholeEntriesCombo(const QWidget* widget)
{
    auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->property(kWholeEntriesProperty).toBool() ? combo : nullptr;
}

// How narrow a field may become: a spin box still shows its largest value, a combo box kept
// whole its widest entry.
int leastFieldWidth(const QWidget* widget)
{
    if (qobject_cast<const QAbstractSpinBox*>(widget))
        return std::max(kLeastFieldWidth, widget->minimumSizeHint().width());
    if (const QComboBox* combo = wholeEntriesCombo(widget)) return std::max(kLeastFieldWidth, wholeEntriesWidth(combo));
    return kLeastFieldWidth;
}

// What a control of a row needs: rigid for a text the control shows, a field otherwise.
TextFitLayout::RowItem rowItem(QWidget* widget)
{
    const int designWidth = design(widget).width();
    const QRect place = widget->geometry();
    int rigid = -1;
    if (auto* label = qobject_cast<QLabel*>(widget)) rigid = label->sizeHint().width();
    else if (auto* button = qobject_cast<QPushButton*>(widget)) rigid = buttonWidth(button, {});
    else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        rigid = std::max(place.width(), widget->sizeHint().width());
    // Rigid: width equals minWidth, and designWidth keeps the design width so PackRow measures the
    // designed gap from it.
    if (rigid >= 0) return {place.left(), rigid, rigid, designWidth};
    if (wholeEntriesCombo(widget)) {
        const int least = leastFieldWidth(widget);
        // This combo may grow past its place to show its widest entry, and it never narrows below
        // that.
        return {place.left(), std::max(place.width(), least), least};
    }
    // A field that is already no wider than its least width gets minWidth equal to its width, so
    // PackRow treats it as rigid and moves it whole.
    return {place.left(), place.width(), std::min(place.width(), leastFieldWidth(widget))};
}

}  // namespace

void RestoreDesign(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QVariant recorded = widget->property(kDesignProperty);
        if (recorded.isValid()) widget->setGeometry(recorded.toRect());
        // Undoes the word wrap that FitWrapping switched on.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->property("textFitWrapped").toBool()) {
            label->setWordWrap(false);
            label->setProperty("textFitWrapped", false);
        }
    }
}

void GrowTo(QWidget* widget, int width)
{
    const QRect place = design(widget);
    // The widget is never narrower than its design.
    widget->setGeometry(place.x(), place.y(), std::max(place.width(), width), place.height());
}

void KeepEntriesWhole(QComboBox* combo) { combo->setProperty(kWholeEntriesProperty, true); }

void FitLabel(QLabel* label)
{
    const QRect place = design(label);
    // A script drawn from a taller fallback font (Japanese) needs a taller line than the design's
    // text: an underlined label would lose its line below its bottom edge. It grows about its middle.
    if (label->font().underline() && label->sizeHint().height() > place.height()) {
        const int height = label->sizeHint().height();
        // For example, a design middle of y 50 and a line height of 24 put the top at 38.
        label->setGeometry(label->x(), place.center().y() - height / 2, label->sizeHint().width(), height);
        return;
    }
    // Only the width follows the text; the height stays as it is.
    label->resize(label->sizeHint().width(), label->height());
}

void FitButton(QPushButton* button, const std::vector<QString>& captions)
{
    button->resize(buttonWidth(button, captions), button->height());
}

void FitRow(const std::vector<QWidget*>& row, int right)
{
    std::vector<TextFitLayout::RowItem> items;
    for (QWidget* widget : row) items.push_back(rowItem(widget));
    const auto spans = TextFitLayout::PackRow(items, right);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->setGeometry(spans[i].left, row[i]->y(), spans[i].width, row[i]->height());
}

void FitColumn(const std::vector<std::pair<QLabel*, QWidget*>>& rows)
{
    if (rows.empty()) return;
    std::vector<int> labelRights;
    for (const auto& [label, field] : rows) {
        FitLabel(label);
        labelRights.push_back(label->x() + label->width());
    }
    int designLeft = rows.front().second->x();
    // The column starts from the leftmost field's current left edge.
    for (const auto& row : rows) designLeft = std::min(designLeft, row.second->x());
    const int left = TextFitLayout::ColumnLeft(designLeft, labelRights);
    for (const auto& [label, field] : rows) {
        // Records the field's design place before it is moved.
        design(field);
        const int right = field->x() + field->width();
        const int fieldLeft = std::max(field->x(), left);
        // The right edge stays where it was. If that leaves less than the least width, the field
        // keeps the smaller of its own width and the least width, and reaches past its old right
        // edge. For example, right 300, new left 260 and least width 48 give width max(40, 48) =
        // 48.
        field->setGeometry(fieldLeft, field->y(),
                           std::max(right - fieldLeft, std::min(field->width(), leastFieldWidth(field))),
                           field->height());
    }
}

void FitButtonsFromRight(const std::vector<std::pair<QPushButton*, std::vector<QString>>>& buttons, int gap)
{
    std::vector<TextFitLayout::Span> designs;
    std::vector<int> widths;
    for (const auto& [button, captions] : buttons) {
        designs.push_back({button->x(), button->width()});
        widths.push_back(buttonWidth(button, captions));
    }
    const auto spans = TextFitLayout::PackRowFromRight(designs, widths, gap);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons[i].first;
        button->setGeometry(spans[i].left, button->y(), spans[i].width, button->height());
    }
}

void FitDialog(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->ensurePolished();
        if (button->text().isEmpty()) continue;
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        // A design width of 0 makes this the caption plus padding on both sides; the dialog's
        // layout still does the placing.
        button->setMinimumWidth(TextFitLayout::ButtonWidth(0, captionWidth(button, button->text()) + icon));
    }
    for (QHeaderView* header : dialog->findChildren<QHeaderView*>()) {
        if (!header->model()) continue;
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = header->model()->headerData(i, header->orientation()).toString();
            const int needed = header->fontMetrics().horizontalAdvance(caption) + kSectionPadding;
            // Sections only grow, never shrink.
            if (header->sectionSize(i) < needed) header->resizeSection(i, needed);
        }
    }
}

void FitWrapping(QLabel* label, int right)
{
    const QRect place = design(label);
    const int room = right - place.left();
    // The text fits on one line within the room, so the label keeps its design height.
    if (label->sizeHint().width() <= room) {
        label->resize(label->sizeHint().width(), place.height());
        return;
    }
    label->setWordWrap(true);
    label->setProperty("textFitWrapped", true);
    // Word wrap has to be on before heightForWidth can measure the wrapped lines.
    const int height = label->heightForWidth(room);
    label->setGeometry(place.left(), place.center().y() - height / 2, room, height);
}

}  // namespace TextFit
