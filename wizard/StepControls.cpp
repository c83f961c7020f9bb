/*
 * Builds the wizard's controls: each maker creates its widget under `parent` and hands it to
 * place, which sets the object name the language file translates by and the absolute geometry. A
 * label is sized to its caption when no width or height is given. Lists, spin boxes and edits
 * share the fixed height 21, and some makers add a font, frame, range or tool tip.
 */
#include "wizard/StepControls.h"

#include "app/ElidingComboBox.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace StepControls {

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    // With the default width and height of -1, place fits the label to its caption in the current
    // font, so a caller that changes the font must size it again.
    return place(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLabel* boldLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    QLabel* l = label(parent, name, caption, left, top);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    // Sized again because the label was first fitted to its caption in the regular font; a bold
    // caption is wider and would be cut off.
    l->adjustSize();
    return l;
}

QLabel* linkLabel(QWidget* parent, const char* name, const char* caption, int left, int top, bool bold)
{
    QLabel* l = label(parent, name, caption, left, top);
    QFont font = l->font();
    font.setUnderline(true);
    font.setBold(bold);
    l->setFont(font);
    l->setCursor(Qt::PointingHandCursor);
    l->adjustSize();
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    return place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width,
                 std::initializer_list<const char*> items)
{
    auto* c = place(new ElidingComboBox(parent), name, left, top, width, 21);
    for (const char* item : items) c->addItem(QString::fromUtf8(item));
    return c;
}

QSpinBox* spin(QWidget* parent, const char* name, int left, int top, int width, int maximum)
{
    auto* s = place(new QSpinBox(parent), name, left, top, width, 21);
    // The range always starts at 0, so the box never offers negative values.
    s->setRange(0, maximum);
    return s;
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width)
{
    return place(new QLineEdit(parent), name, left, top, width, 21);
}

QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* p = place(new QFrame(parent), name, left, top, width, height);
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

QToolButton* playButton(QWidget* parent, const char* name, const char* hint, int left, int top)
{
    auto* b = place(new QToolButton(parent), name, left, top, 24, 21);
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

void setTag(QObject* object, int tag) { object->setProperty("Tag", tag); }

void placeStepPage(QFrame* page, const char* name)
{
    // Example: the page's top is kHeaderHeight 59 and its height kStepHeight 334, so it ends at
    // 393, where the 42-high footer of the 435-high client area begins.
    place(page, name, 0, kHeaderHeight, kClientWidth, kStepHeight);
    page->setFrameShape(QFrame::NoFrame);
    page->hide();
}

}  // namespace StepControls
