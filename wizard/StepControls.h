#pragma once

// The controls of the main window's frame and pages, each made with its object name and its
// absolute place. The language file translates a control by its object name, so a control's
// name is given where it is made.
#include <QString>
#include <QWidget>

#include <initializer_list>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace StepControls {

// The window's client area: the header, the step panels below it and the footer.
constexpr int kClientWidth = 594;
constexpr int kClientHeight = 435;
constexpr int kHeaderHeight = 59;
constexpr int kFooterHeight = 42;
constexpr int kStepHeight = kClientHeight - kHeaderHeight - kFooterHeight;  // 334

// Names and places `widget`; a negative width or height is the widget's own.
template <typename W>
W* place(W* widget, const char* name, int left, int top, int width = -1, int height = -1)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (width < 0 || height < 0) {
        widget->adjustSize();
        if (width < 0) width = widget->width();
        if (height < 0) height = widget->height();
    }
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width = -1,
              int height = -1);
QLabel* boldLabel(QWidget* parent, const char* name, const char* caption, int left, int top);
// A label that acts as a link: underlined, bold or not, with the hand cursor.
QLabel* linkLabel(QWidget* parent, const char* name, const char* caption, int left, int top, bool bold);
QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                    int height = 25);
// Lists show a long entry shortened, whole in the list and as the tool tip.
QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width,
                 std::initializer_list<const char*> items = {});
QSpinBox* spin(QWidget* parent, const char* name, int left, int top, int width, int maximum);
QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width);
QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height);
QToolButton* playButton(QWidget* parent, const char* name, const char* hint, int left, int top);
void setTag(QObject* object, int tag);

// Names `page` and places it between the header and the footer, hidden: the window shows one
// step's page at a time.
void placeStepPage(QFrame* page, const char* name);

}  // namespace StepControls
