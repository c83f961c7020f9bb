#pragma once

#include "platform/lang/TsiLang.h"

class QWidget;

namespace qorvel::lang {

// Puts a form's translated control texts on its widgets. Each widget with an object name takes
// the texts of the keys "<objectName>.Caption" (button, label, check box, group box, a tab
// page's tab, or the form's own window title), "<objectName>.Hint" (tool tip),
// "<objectName>.Text" (line edit), "<objectName>.Items" (combo box item texts, or the section
// captions of a header standing alone, one per line), "<objectName>.Columns" (the column
// captions of a tree or list view, one per line); a key nothing knows leaves the design text as
// it is.
class FormTranslator {
public:
    static void Apply(const TsiLang& lang, QWidget* form);
};

}  // namespace qorvel::lang
