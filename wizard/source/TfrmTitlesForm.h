#pragma once

#include "platform/lang/TsiLang.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// The title chooser of a DVD with several titles: one row per title with its duration. Created
// for one choice, shown modally; OK or a double click accept the selected title, Esc leaves
// without a choice.
class TfrmTitlesForm : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTitlesForm(QWidget* owner = nullptr);
    ~TfrmTitlesForm() override;

    // Lists titles 1 to titlesCount - 1 and preselects `currentTitle` (none when it is 0).
    // `durations` holds title k's duration in ms at position k - 1; titles beyond its end are
    // listed without one.
    void FillTitles(int currentTitle, int titlesCount, const std::vector<double>& durations);
    int GetSelectedTitle() const { return FSelectedTitle; }

    void btnOkClick();
    void lvTitlesDblClick();
    void lvTitlesChange();

    QLabel* Label1;
    QTreeWidget* lvTitles;
    QPushButton* btnOk;
    qorvel::lang::TsiLang siLang1;

private:
    int FSelectedTitle = 0;
};

// The chooser while one is shown, null otherwise.
extern TfrmTitlesForm* frmTitlesForm;
