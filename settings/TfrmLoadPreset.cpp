/*
 * Builds the Load preset dialog, lists the user presets of FPresetsFolder with their file times,
 * and lets the user remove presets or pick one. Each show refills FPresets and the tree together,
 * so row i of the tree describes entry i of FPresets. Removal and the selection lookup both depend
 * on that pairing.
 */
#include "settings/TfrmLoadPreset.h"

#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "platform/lang/FormTranslator.h"
#include "settings/DialogControls.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialogcontrols;

namespace {

// Converts the file's time point to whole milliseconds since the epoch. It shows that moment in
// local time as the system locale's short date, a space, then its long time format.
QString createdText(std::chrono::system_clock::time_point modified)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(modified.time_since_epoch()).count();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms);
    const QLocale locale = QLocale::system();
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), QLocale::LongFormat);
}

}  // namespace

TfrmLoadPreset::TfrmLoadPreset(QWidget* owner)
    : QDialog(owner), Lang("TfrmLoadPreset", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    PrepareDialog(this, "TfrmLoadPreset", "Load preset");

    lvPresets = new QTreeWidget(this);
    lvPresets->setObjectName(QStringLiteral("lvPresets"));
    lvPresets->setColumnCount(2);
    lvPresets->setHeaderLabels({Text("Preset name"), Text("Created")});
    lvPresets->setColumnWidth(0, 120);
    lvPresets->setColumnWidth(1, 145);
    lvPresets->setRootIsDecorated(false);
    lvPresets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPresets->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPresets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPresets->setMinimumSize(290, 200);

    btnRemove = Button(this, "btnRemove", "Remove");
    btnOk = Button(this, "btnOk", "OK");
    btnOk->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvPresets);
    AddButtonRow(layout, {btnRemove}, {btnOk});

    connect(btnRemove, &QPushButton::clicked, this, &TfrmLoadPreset::btnRemoveClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLoadPreset::btnOkClick);
    connect(lvPresets, &QTreeWidget::itemDoubleClicked, this, &TfrmLoadPreset::lvPresetsDblClick);

    qorvel::lang::FormTranslator::Apply(Lang, this);

    TextFit::FitDialog(this);
}

TfrmLoadPreset::~TfrmLoadPreset() = default;

void TfrmLoadPreset::FillPresetList(const std::string& folder)
{
    // The tree is cleared before Fill, and rows are then added in FPresets' order, so row i pairs
    // with entry i.
    lvPresets->clear();
    FPresets.Fill(folder);
    for (size_t i = 0; i < FPresets.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvPresets);
        item->setText(0, QString::fromStdString(FPresets[i].profile->Name));
        item->setText(1, createdText(FPresets[i].modified));
    }
}

const CVideoSettings* TfrmLoadPreset::GetSelectedSettings(int index) const
{
    if (index >= 0) return nullptr;
    // Rows are searched from the top and mapped to FPresets by row number, so with several rows
    // selected the topmost one is returned.
    for (int row = 0; row < lvPresets->topLevelItemCount(); ++row)
        if (lvPresets->topLevelItem(row)->isSelected()) return FPresets[size_t(row)].profile.get();
    return nullptr;
}

void TfrmLoadPreset::FormShow()
{
    // Refilling on each show picks up preset files added or removed since the last show. Selecting
    // row 0 lets OK return a preset without the user clicking one.
    FillPresetList(FPresetsFolder);
    if (lvPresets->topLevelItemCount() > 0) {
        lvPresets->setCurrentItem(lvPresets->topLevelItem(0));
        lvPresets->topLevelItem(0)->setSelected(true);
    }
}

// Each selected row goes with the very file it was read from, whatever Name the file holds.
void TfrmLoadPreset::btnRemoveClick()
{
    // Walking from the last row up keeps the numbers of rows not yet visited valid as rows are
    // taken out. Removing the same index from FPresets and the tree keeps them paired.
    for (int row = lvPresets->topLevelItemCount() - 1; row >= 0; --row) {
        if (!lvPresets->topLevelItem(row)->isSelected()) continue;
        FPresets.Remove(size_t(row));
        // takeTopLevelItem gives the item back to the caller, so it is deleted here.
        delete lvPresets->takeTopLevelItem(row);
    }
}

void TfrmLoadPreset::btnOkClick() { accept(); }

void TfrmLoadPreset::lvPresetsDblClick()
{
    // Accepts only with a row selected, so GetSelectedSettings(-1) has something to return.
    if (!lvPresets->selectedItems().isEmpty()) accept();
}

void TfrmLoadPreset::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}
