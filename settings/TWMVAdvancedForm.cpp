/*
 * Builds the WMV Advanced dialog, moves a profile's WMV record between its controls and a private
 * profile copy, and passes job settings to a WMV format object created with the dialog.
 * LoadFromSettings keeps the copy and fills the controls through ShowSettings. SaveToSettings
 * writes the controls back into that copy and assigns it to the caller's profile. Which VBR
 * controls are enabled comes from wmvrules, applied to the current control states. gbVBRChecked,
 * cmbVBRTypeClick and chbMaxBufferClick reapply those rules after each change, load and show.
 */
#include "settings/TWMVAdvancedForm.h"

#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "platform/com/ClassTable.h"
#include "platform/lang/FormTranslator.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/DialogControls.h"
#include "settings/WMVDialogRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace dialogcontrols;

namespace {

// Passed to set_InternalCodecType of the format object right after it is created.
constexpr int32_t kWmvCodecType = 0;

// Copies the list's item index into `field` only when an item is shown. currentIndex() is -1 when
// none is, for example after ShowSettings was given an index the list lacks, and the field then
// keeps its old value.
void storeIndex(const QComboBox* list, int32_t& field)
{
    if (list->currentIndex() >= 0) field = list->currentIndex();
}

}  // namespace

// Builds the controls with their start values, connects the handlers, translates and sizes the
// dialog, then creates the format object. The closing gbVBRChecked call makes the enabled VBR
// controls match the unchecked VBR group before any profile is loaded.
TWMVAdvancedForm::TWMVAdvancedForm(QWidget* owner)
    : QDialog(owner), Lang("TWMVAdvancedForm", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    PrepareDialog(this, "TWMVAdvancedForm", "WMV Advanced");

    auto* general = new QGroupBox(Text("General"), this);
    general->setObjectName(QStringLiteral("gbGeneral"));
    cmbColorSpace = List(general, "cmbColorSpace", {"RGB16", "RGB24", "RGB32", "I420", "IYUV", "YV12", "YUY2"});
    spKeyInterval = Spin(general, "spKeyInterval", 0, 1000);
    spBufferWindow = Spin(general, "spBufferWindow", 0, 100000);
    spKeyInterval->setValue(8);
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow(Label(general, "lblColorSpace", "Color Space", cmbColorSpace), cmbColorSpace);
    generalForm->addRow(Label(general, "lblKeyInterval", "Key Interval", spKeyInterval), spKeyInterval);
    generalForm->addRow(Label(general, "lblBufferWindow", "Buffer Window", spBufferWindow), spBufferWindow);

    gbVBR = new QGroupBox(Text("VBR Enabled"), this);
    gbVBR->setObjectName(QStringLiteral("gbVBR"));
    gbVBR->setCheckable(true);
    gbVBR->setChecked(false);
    cmbVBRType = List(gbVBR, "cmbVBRType", {"Quality", "Constrained", "Unconstrained"});
    spVBRQuality = Spin(gbVBR, "spVBRQuality", 0, 100);
    spVBRQuality->setValue(100);
    spVBRQuality->setToolTip(Text("VBR Quality"));
    chbMaxBuffer = Check(gbVBR, "chbMaxBuffer", "Max Buffer");
    spMaxBuffer = Spin(gbVBR, "spMaxBuffer", 0, 1000000);
    spMaxBuffer->setValue(100);
    spMaxBitrate = Spin(gbVBR, "spMaxBitrate", 0, 100000000);
    spMaxBitrate->setValue(100);
    spMaxBitrate->setEnabled(false);
    auto* vbrForm = new QFormLayout(gbVBR);
    vbrForm->addRow(Label(gbVBR, "lblVBRType", "Type", cmbVBRType), cmbVBRType);
    vbrForm->addRow(Label(gbVBR, "lblVBRQuality", "Quality", spVBRQuality), spVBRQuality);
    vbrForm->addRow(chbMaxBuffer, spMaxBuffer);
    vbrForm->addRow(Label(gbVBR, "lblMaxBitrate", "Max Bitrate", spMaxBitrate), spMaxBitrate);

    btnOK = Button(this, "btnOK", "OK");
    btnOK->setDefault(true);
    btnCancel = Button(this, "btnCancel", "Cancel");
    auto* groups = new QHBoxLayout;
    groups->addWidget(general, 0, Qt::AlignTop);
    groups->addWidget(gbVBR, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    AddButtonRow(layout, {}, {btnOK, btnCancel});
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(gbVBR, &QGroupBox::toggled, this, &TWMVAdvancedForm::gbVBRChecked);
    connect(cmbVBRType, &QComboBox::currentIndexChanged, this, &TWMVAdvancedForm::cmbVBRTypeClick);
    connect(chbMaxBuffer, &QCheckBox::clicked, this, &TWMVAdvancedForm::chbMaxBufferClick);
    connect(btnOK, &QPushButton::clicked, this, &TWMVAdvancedForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TWMVAdvancedForm::btnCancelClick);

    qorvel::lang::FormTranslator::Apply(Lang, this);

    TextFit::FitDialog(this);

    // On failure FVideoFormat stays null; the dialog still works, no codec type is set and
    // ApplyToVideoFormat returns false.
    com::createInstance(qorvel::media::CLSID_CQorvelWMVVideoFormat, FVideoFormat);
    if (FVideoFormat) FVideoFormat->set_InternalCodecType(kWmvCodecType);
    gbVBRChecked();
}

TWMVAdvancedForm::~TWMVAdvancedForm() = default;

void TWMVAdvancedForm::LoadFromSettings(const CVideoSettings& source, bool fromTable)
{
    // The new copy is filled completely before it replaces the old one.
    auto copy = std::make_unique<CVideoSettings>();
    copy->Assign(source, fromTable);
    FSettings = std::move(copy);
    ShowSettings(FSettings->WMV);
}

// Lists that cannot show a value show no item; SaveToSettings then keeps the value.
void TWMVAdvancedForm::ShowSettings(const tWMVSettings& record)
{
    // Blocking these two keeps the VBR toggle and type handlers from running on half-filled
    // controls. chbMaxBuffer needs no blocker because setChecked does not emit clicked. The final
    // gbVBRChecked applies the enable rules once, to the finished values.
    const QSignalBlocker blockVbr(gbVBR);
    const QSignalBlocker blockType(cmbVBRType);
    cmbColorSpace->setCurrentIndex(record.ColorSpace);
    spKeyInterval->setValue(record.KeyInterval);
    spBufferWindow->setValue(record.BufferWindow);
    gbVBR->setChecked(record.IsVBR != 0);
    cmbVBRType->setCurrentIndex(record.Mode);
    spVBRQuality->setValue(record.Quality);
    // A positive MaxBuffer ticks the box; 0 or less leaves it clear.
    chbMaxBuffer->setChecked(record.MaxBuffer > 0);
    spMaxBuffer->setValue(record.MaxBuffer);
    spMaxBitrate->setValue(record.MaxBitrate);
    gbVBRChecked();
}

bool TWMVAdvancedForm::SaveToSettings(CVideoSettings& target)
{
    if (!FSettings) return false;
    tWMVSettings& w = FSettings->WMV;
    w.BufferWindow = spBufferWindow->value();
    storeIndex(cmbColorSpace, w.ColorSpace);
    w.KeyInterval = spKeyInterval->value();
    w.IsVBR = gbVBR->isChecked() ? 1 : 0;
    w.MaxBitrate = spMaxBitrate->value();
    w.MaxBuffer = wmvrules::StoredMaxBuffer(chbMaxBuffer->isChecked(), spMaxBuffer->value());
    w.Quality = spVBRQuality->value();
    storeIndex(cmbVBRType, w.Mode);
    // Fields this dialog has no control for reach `target` as they stood in the copy taken by
    // LoadFromSettings.
    target.Assign(*FSettings, false);
    return true;
}

bool TWMVAdvancedForm::ApplyToVideoFormat(const CVideoSettings& settings, const std::string& /*statFile*/)
{
    if (!FVideoFormat) return false;
    wmvrules::ApplyToFormat(settings, *FVideoFormat);
    return true;
}

void TWMVAdvancedForm::FormShow() { gbVBRChecked(); }

void TWMVAdvancedForm::gbVBRChecked()
{
    // The type list is usable only with VBR on; cmbVBRTypeClick then sets the remaining VBR
    // controls.
    cmbVBRType->setEnabled(gbVBR->isChecked());
    cmbVBRTypeClick();
}

void TWMVAdvancedForm::cmbVBRTypeClick()
{
    // All four inputs are read from the current controls, so this works after any change,
    // including when called from gbVBRChecked. AfterVbrChange may also tick or clear Max Buffer,
    // which is why the box is written and not only enabled.
    wmvrules::VbrControls controls;
    controls.vbrEnabled = gbVBR->isChecked();
    controls.type = cmbVBRType->currentIndex();
    controls.maxBufferChecked = chbMaxBuffer->isChecked();
    controls.maxBuffer = spMaxBuffer->value();
    const wmvrules::VbrEnabled e = wmvrules::AfterVbrChange(controls);
    spVBRQuality->setEnabled(e.quality);
    chbMaxBuffer->setEnabled(e.maxBufferBox);
    chbMaxBuffer->setChecked(e.maxBufferChecked);
    spMaxBitrate->setEnabled(e.maxBitrate);
    spMaxBuffer->setEnabled(e.maxBuffer);
}

void TWMVAdvancedForm::chbMaxBufferClick()
{
    // The spin box can be edited only when the box is ticked and is itself enabled.
    spMaxBuffer->setEnabled(wmvrules::MaxBufferEditable(chbMaxBuffer->isChecked(), chbMaxBuffer->isEnabled()));
}

void TWMVAdvancedForm::btnOKClick() { accept(); }

void TWMVAdvancedForm::btnCancelClick() { reject(); }

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Only shows the program asks for run FormShow.
void TWMVAdvancedForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}
