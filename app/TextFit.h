#pragma once

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// Puts TextFitLayout's rules on widgets: a window calls these after its language is applied,
// each call on the controls of one row or column. The first call on a widget records its place
// as designed; RestoreDesign puts every recorded place back, so fitting again (in another
// language) starts from the design.
namespace TextFit {

void RestoreDesign(QWidget* root);

// Marks a combo box of a row whose every entry must be read whole, whichever is chosen: the row
// narrows it no further than its widest entry needs, and widens it to that.
void KeepEntriesWhole(QComboBox* combo);

// `widget` at least `width` wide, growing to the right from its design place.
void GrowTo(QWidget* widget, int width);

// A label sized to its text, at its place; an underlined one also as tall as its line needs.
void FitLabel(QLabel* label);
// A button as wide as the widest of its captions needs (its own caption when none are given),
// growing to the right.
void FitButton(QPushButton* button, const std::vector<QString>& captions = {});

// The controls of one row, left to right, ending by `right`: labels, buttons and check boxes
// take what their texts need, fields give up room (TextFitLayout::PackRow).
void FitRow(const std::vector<QWidget*>& row, int right);

// Labels on the left of fields: each label takes what its text needs and the fields move right
// together, keeping their right edges, where a label reaches past them.
void FitColumn(const std::vector<std::pair<QLabel*, QWidget*>>& rows);

// Buttons standing at the right end of a row that keep their right edges as they grow; each
// button's captions as in FitButton.
void FitButtonsFromRight(const std::vector<std::pair<QPushButton*, std::vector<QString>>>& buttons, int gap);

// Every push button of a dialog whose layout places them: at least as wide as its caption
// needs; and every section of its headers as wide as its caption needs.
void FitDialog(QWidget* dialog);

// A label that must end by `right`: one line when it fits, else wrapped over as many lines as
// it needs around the same middle.
void FitWrapping(QLabel* label, int right);

}  // namespace TextFit
