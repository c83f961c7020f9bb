#pragma once

#include <climits>
#include <initializer_list>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSpinBox;
class QString;
class QWidget;

// Named controls for the settings dialogs. The object name is the key under which the language
// file translates a control ("<name>.Caption", ".Hint", ".Items") and by which the enable rules
// find it.
namespace dialogcontrols {

// The common look of the settings dialogs: the program's dialog font, a title bar without a
// close box (the dialogs are left through their buttons).
void PrepareDialog(QDialog* dialog, const char* name, const char* caption);

QSpinBox* Spin(QWidget* parent, const char* name, int minimum = INT_MIN, int maximum = INT_MAX);
QCheckBox* Check(QWidget* parent, const char* name, const char* caption);
QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items);
QLabel* Label(QWidget* parent, const char* name, const char* caption, QWidget* buddy = nullptr);
QPushButton* Button(QWidget* parent, const char* name, const char* caption);
QWidget* Page(QWidget* parent, const char* name);
// A row of buttons below the dialog's body: `left` at the left edge, `right` at the right.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> left,
                  std::initializer_list<QPushButton*> right);

QString Text(const char* utf8);

}  // namespace dialogcontrols
