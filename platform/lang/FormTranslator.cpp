/*
 * Walks a form and every widget below it, looks up texts in a TsiLang under keys built from each
 * widget's object name and a property suffix, and writes each found text into the property that
 * suits the widget's kind. textOf turns a missing key into nullopt, so an untranslated widget
 * keeps its design text. tabsOf finds the tab widget a page belongs to. translate handles one
 * widget, and Apply runs it on the form first, as a window title, then on all its descendants.
 */
#include "platform/lang/FormTranslator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

namespace qorvel::lang {

namespace {

std::optional<QString> textOf(const TsiLang& lang, const QString& name, const char* property)
{
    // For example, the name "btnNext" and the property "Caption" give the key "btnNext.Caption".
    const std::string key = name.toStdString() + '.' + property;
    // HasText is asked first because GetTextOrDefault answers an empty text for an unknown key,
    // which could not be told apart from a real empty translation.
    if (!lang.HasText(key)) return std::nullopt;
    return QString::fromStdString(lang.GetTextOrDefault(key));
}

// The tab widget whose page `widget` is; its caption is the page's tab text.
QTabWidget* tabsOf(QWidget* widget)
{
    // A tab page sits inside the tab widget's internal stack widget, so the tab widget is the
    // page's grandparent; indexOf then checks that the widget really is one of its pages and not
    // some other grandchild.
    QWidget* stack = widget->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

void translate(const TsiLang& lang, QWidget* widget, bool isForm)
{
    const QString name = widget->objectName();
    // An unnamed widget would produce keys such as ".Caption", so it is left as designed.
    if (name.isEmpty()) return;
    if (auto caption = textOf(lang, name, "Caption")) {
        // isForm is tested first, so the top widget's caption always becomes its window title,
        // even when the form itself is a button, label or group box.
        if (isForm) widget->setWindowTitle(*caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(*caption);
        else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(*caption);
        else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(*caption);
        else if (auto* tabs = tabsOf(widget)) tabs->setTabText(tabs->indexOf(widget), *caption);
    }
    if (auto hint = textOf(lang, name, "Hint")) widget->setToolTip(*hint);
    if (auto text = textOf(lang, name, "Text"))
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(*text);
    if (auto items = textOf(lang, name, "Items")) {
        // Lines beyond the existing items or sections are ignored, and items without a line keep
        // their text.
        const QStringList lines = items->split(QLatin1Char('\n'));
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Only the texts change: the items keep their data and their number.
            for (int i = 0; i < combo->count() && i < lines.size(); ++i) combo->setItemText(i, lines[i]);
        } else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            // A header standing alone: its sections' captions.
            for (int i = 0; i < header->count() && i < lines.size(); ++i)
                header->model()->setHeaderData(i, header->orientation(), lines[i]);
        }
    }
    if (auto columns = textOf(lang, name, "Columns")) {
        if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            const QStringList lines = columns->split(QLatin1Char('\n'));
            for (int i = 0; i < tree->columnCount() && i < lines.size(); ++i) tree->headerItem()->setText(i, lines[i]);
        }
    }
}

}  // namespace

void FormTranslator::Apply(const TsiLang& lang, QWidget* form)
{
    if (!form) return;
    translate(lang, form, true);
    // findChildren searches recursively, so nested widgets are reached too; the form is not in
    // that list, hence its own call above.
    for (QWidget* child : form->findChildren<QWidget*>()) translate(lang, child, false);
}

}  // namespace qorvel::lang
