/*
 * Creates the settings dialogs' widgets through small factory functions. Each one constructs a Qt
 * control under the given parent, which then owns and deletes it, and sets its object name from a
 * Latin-1 string. Captions and list items go through Text, which decodes UTF-8. PrepareDialog
 * gives a dialog its fixed modal look, and AddButtonRow lays out a row of buttons.
 */
#include "settings/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace dialogcontrols {

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void PrepareDialog(QDialog* dialog, const char* name, const char* caption)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(Text(caption));
    // CustomizeWindowHint with only WindowTitleHint turns off the system menu and the minimise,
    // maximise and close buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setModal(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    // A pixel size, unlike a point size, does not scale with the screen's DPI setting.
    tahoma.setPixelSize(11);
    dialog->setFont(tahoma);
}

QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    // Unlimited spins would size themselves for ten digits.
    if (minimum == INT_MIN) spin->setMaximumWidth(90);
    return spin;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption)
{
    return named(new QCheckBox(Text(caption), parent), name);
}

QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* list = named(new QComboBox(parent), name);
    for (const char* item : items) list->addItem(Text(item));
    return list;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption, QWidget* buddy)
{
    auto* label = named(new QLabel(Text(caption), parent), name);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = named(new QPushButton(Text(caption), parent), name);
    // Without autoDefault a focused button does not become the dialog's default, so Enter does not
    // press it.
    button->setAutoDefault(false);
    return button;
}

QWidget* Page(QWidget* parent, const char* name) { return named(new QWidget(parent), name); }

void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> left,
                  std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : left) row->addWidget(button);
    // The stretch takes up all spare width, pushing the two groups to opposite edges; after
    // addLayout, layout owns the new row.
    row->addStretch();
    for (QPushButton* button : right) row->addWidget(button);
    layout->addLayout(row);
}

}  // namespace dialogcontrols
