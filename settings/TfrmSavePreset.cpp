/*
 * Builds the Save preset dialog, proposes a numbered name on each show and, on OK, checks the
 * entered name. The check uses the presetnames rules, the main window's preset list and the
 * presets folder. Messages go through the ShowMessage function object, which can be replaced. An
 * accepted name is left in FPresetName and FNameCounter moves on, which is how the next FormShow
 * decides whether to propose a fresh name.
 */
#include "settings/TfrmSavePreset.h"

#include "app/MessageDlg.h"
#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "app/TextIds.h"
#include "platform/lang/FormTranslator.h"
#include "settings/DialogControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace dialogcontrols;

namespace {

using qorvel::lang::BuiltInText;

// Built-in English texts handed to Lang as the defaults for these keys.
constexpr BuiltInText kTexts[] = {
    {"IDS_158", {"A preset name cannot contain any of these characters: \\ / : * ? \" < > |"}},
    {"IDS_159", {"This name belongs to a built-in preset. Please enter another name."}},
    {"IDS_160", {"Custom ..."}},
    {"IDS_161", {"A preset of this name already exists. Do you want to replace it?"}},
    {"IDS_162", {"My own output settings"}},
};

}  // namespace

TfrmSavePreset::TfrmSavePreset(QWidget* owner)
    : QDialog(owner),
      ShowMessage(ShowMessageDlg),
      Lang("TfrmSavePreset", LanguageData ? &LanguageData->LangDispatcher : nullptr, kTexts)
{
    PrepareDialog(this, "TfrmSavePreset", "Save preset as ...");
    setWindowFlags(windowFlags() | Qt::WindowCloseButtonHint);

    txtPresetName = new QLineEdit(this);
    txtPresetName->setObjectName(QStringLiteral("txtPresetName"));
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDescription->setFixedHeight(60);
    btnOk = Button(this, "btnOk", "OK");
    btnOk->setDefault(true);
    btnCancel = Button(this, "btnCancel", "Cancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label(this, "Label1", "Please enter preset name:", txtPresetName));
    layout->addWidget(txtPresetName);
    layout->addWidget(Label(this, "Label2", "Description:", txtDescription));
    layout->addWidget(txtDescription);
    AddButtonRow(layout, {}, {btnOk, btnCancel});
    setMinimumWidth(320);

    connect(txtPresetName, &QLineEdit::textChanged, this, &TfrmSavePreset::txtPresetNameChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSavePreset::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSavePreset::btnCancelClick);

    qorvel::lang::FormTranslator::Apply(Lang, this);

    TextFit::FitDialog(this);
    // Called once here so OK starts disabled while the name edit is empty.
    txtPresetNameChange();
}

TfrmSavePreset::~TfrmSavePreset() = default;

// Turns a text id into its key and asks Lang for that text or its built-in default.
std::string TfrmSavePreset::text(int id) const { return Lang.GetTextOrDefault(textids::Key(id)); }

std::string TfrmSavePreset::PresetDescription() const { return txtDescription->toPlainText().toStdString(); }

void TfrmSavePreset::FormShow()
{
    // The description is reset to its default text on every show. The name is replaced only when
    // the edit is empty or still holds the proposal accepted last time. Example: after
    // ProposedName(1) was saved, FNameCounter is 2 and FPresetName equals ProposedName(1), so the
    // edit gets ProposedName(2). A name the user typed differs, so it stays.
    txtDescription->setPlainText(QString::fromStdString(text(presetnames::kDescriptionText)));
    if (txtPresetName->text().isEmpty() || FPresetName == presetnames::ProposedName(FNameCounter - 1))
        txtPresetName->setText(QString::fromStdString(presetnames::ProposedName(FNameCounter)));
    txtPresetNameChange();
    txtPresetName->setFocus();
    txtPresetName->selectAll();
}

void TfrmSavePreset::txtPresetNameChange() { btnOk->setEnabled(!txtPresetName->text().isEmpty()); }

void TfrmSavePreset::btnOkClick()
{
    const std::string name = txtPresetName->text().toStdString();
    const presetnames::NameCheck check = presetnames::CheckPresetName(name, text(presetnames::kReservedNameText),
                                                                      FPresetList, FCatalogueCount, FPresetsFolder);
    // An empty name does nothing. Otherwise every error is shown first, and then a refused name,
    // or any answer but Yes to the overwrite question, leaves the dialog open with FPresetName and
    // the counter unchanged.
    if (check.empty) return;
    for (int id : check.errors) ShowMessage(text(id), mtError, {mbOK});
    if (check.refused()) return;
    if (check.askOverwrite && ShowMessage(text(presetnames::kOverwriteText), mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    FPresetName = name;
    ++FNameCounter;
    accept();
}

void TfrmSavePreset::btnCancelClick() { reject(); }

void TfrmSavePreset::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}
