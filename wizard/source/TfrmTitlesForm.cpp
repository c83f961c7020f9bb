/*
 * Shows a modal list of titles, one row each with its duration, and reports the chosen title
 * number. FillTitles fills the rows and records the preselected title. Later selection changes
 * update FSelectedTitle through lvTitlesChange, and OK or a double click accepts the dialog.
 * FillTitles must run before the dialog is shown, or FSelectedTitle stays 0.
 */
#include "wizard/source/TfrmTitlesForm.h"

#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "platform/lang/FormTranslator.h"
#include "settings/DialogControls.h"
#include "wizard/source/SourceFormats.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace dialogcontrols;

TfrmTitlesForm* frmTitlesForm = nullptr;

TfrmTitlesForm::TfrmTitlesForm(QWidget* owner)
    : QDialog(owner), siLang1("TfrmTitlesForm", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    PrepareDialog(this, "TfrmTitlesForm", "Select title");

    Label1 = Label(this, "Label1", "Select one title for opening.");
    lvTitles = new QTreeWidget(this);
    lvTitles->setObjectName(QStringLiteral("lvTitles"));
    lvTitles->setColumnCount(2);
    lvTitles->setHeaderLabels({Text("Title"), Text("Duration")});
    lvTitles->setColumnWidth(0, 90);
    lvTitles->setColumnWidth(1, 120);
    lvTitles->setRootIsDecorated(false);
    lvTitles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTitles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTitles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTitles->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lvTitles->setMinimumSize(230, 160);

    btnOk = Button(this, "btnOk", "OK");
    btnOk->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lvTitles);
    AddButtonRow(layout, {}, {btnOk});

    connect(btnOk, &QPushButton::clicked, this, &TfrmTitlesForm::btnOkClick);
    connect(lvTitles, &QTreeWidget::itemDoubleClicked, this, &TfrmTitlesForm::lvTitlesDblClick);
    connect(lvTitles, &QTreeWidget::itemSelectionChanged, this, &TfrmTitlesForm::lvTitlesChange);

    qorvel::lang::FormTranslator::Apply(siLang1, this);

    // Runs last, after translation has set the texts.
    TextFit::FitDialog(this);
}

TfrmTitlesForm::~TfrmTitlesForm()
{
    // Clears the global only when it points at this dialog.
    if (frmTitlesForm == this) frmTitlesForm = nullptr;
}

void TfrmTitlesForm::FillTitles(int currentTitle, int titlesCount, const std::vector<double>& durations)
{
    // Rows read like "Title 3".
    const QString prefix = QString::fromStdString(siLang1.Translate("IDS_1", "Title")) + QLatin1Char(' ');
    FSelectedTitle = currentTitle;
    // Keeps clear() and setSelected() from firing lvTitlesChange, so FSelectedTitle stays
    // currentTitle while filling.
    QSignalBlocker quiet(lvTitles);
    lvTitles->clear();
    // titlesCount 5 gives four rows, titles 1 to 4; a count of 1 or less gives none.
    for (int i = 0; i < titlesCount - 1; ++i) {
        auto* item = new QTreeWidgetItem(lvTitles);
        item->setText(0, prefix + QString::number(i + 1));
        // durations[i] belongs to title i + 1; a row past the vector's end gets an empty duration
        // cell.
        if (size_t(i) < durations.size()) item->setText(1, QString::fromStdString(FormatHms(durations[size_t(i)])));
    }
    // currentTitle 3 selects row index 2; for 0 or a title with no row, nothing is selected.
    if (QTreeWidgetItem* row = currentTitle > 0 ? lvTitles->topLevelItem(currentTitle - 1) : nullptr) {
        row->setSelected(true);
        lvTitles->setCurrentItem(row);
        lvTitles->scrollToItem(row);
    }
}

void TfrmTitlesForm::lvTitlesChange()
{
    const auto selected = lvTitles->selectedItems();
    // Converts the 0-based row index to a 1-based title; an empty selection keeps the previous
    // value.
    if (!selected.isEmpty()) FSelectedTitle = lvTitles->indexOfTopLevelItem(selected.first()) + 1;
}

void TfrmTitlesForm::btnOkClick() { accept(); }

void TfrmTitlesForm::lvTitlesDblClick() { accept(); }
