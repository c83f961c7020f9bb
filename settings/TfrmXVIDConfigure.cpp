/*
 * Builds the "Codec configure" dialog's four tab pages of MPEG-4 encoder controls, moves a
 * profile's Preset and Xvid records into them and back, and holds an MPEG-4 format object created
 * in the constructor. LoadFromSettings keeps a private copy of the profile, and ShowSettings draws
 * from it. SaveToSettings writes the controls back into that copy and assigns it to the caller, so
 * it needs a LoadFromSettings first. The CPU-optimization page is turned to and from CPUFlags
 * through the xvidrules helpers. The enabled state of its check boxes follows the radio pair
 * through rbOptimizationClick. ApplyToVideoFormat passes a job's settings and statistics file to
 * xvidrules to fill the format object.
 */
#include "settings/TfrmXVIDConfigure.h"

#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "app/TextIds.h"
#include "platform/com/ClassTable.h"
#include "platform/lang/FormTranslator.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/DialogControls.h"
#include "settings/XvidDialogRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace dialogcontrols;

namespace {

// Set on the format object once, right after it is created.
constexpr int32_t kMpeg4CodecType = 1;

// A disabled, narrow edit holding a fixed text. The B-VOP page uses these for figures that are
// shown but never read back or saved.
QLineEdit* fixedEdit(QWidget* parent, const char* name, const char* text)
{
    auto* edit = new QLineEdit(Text(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEnabled(false);
    edit->setMaximumWidth(60);
    return edit;
}

// A list with no current item (index -1) leaves the field as it was. For example, a field holding
// 20 in a list of 15 items shows nothing and still saves as 20.
void storeItem(const QComboBox* list, int32_t& field)
{
    if (list->currentIndex() >= 0) field = list->currentIndex();
}

}  // namespace

// Lang gets the shared language dispatcher only when LanguageData exists; otherwise it is built
// with null.
TfrmXVIDConfigure::TfrmXVIDConfigure(QWidget* owner)
    : QDialog(owner), Lang("TfrmXVIDConfigure", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    PrepareDialog(this, "TfrmXVIDConfigure", "Codec configure");

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Every page is built before setHints runs, because setHints reads the pointer of each control
    // on all four pages.
    QWidget* pages[] = {Page(PageControl, "tsMain"), Page(PageControl, "tsMotion"), Page(PageControl, "tsBVOPs"),
                        Page(PageControl, "tsOptimization")};
    buildMainPage(pages[0]);
    buildMotionPage(pages[1]);
    buildBVopPage(pages[2]);
    buildOptimizationPage(pages[3]);
    PageControl->addTab(pages[0], QStringLiteral("Main"));
    PageControl->addTab(pages[1], QStringLiteral("Motion"));
    PageControl->addTab(pages[2], QStringLiteral("B-VOPs"));
    PageControl->addTab(pages[3], QStringLiteral("Optimization"));

    btnDefault = Button(this, "btnDefault", "Default");
    btnOK = Button(this, "btnOK", "OK");
    btnOK->setDefault(true);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmXVIDConfigure::btnDefaultClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmXVIDConfigure::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    AddButtonRow(layout, {btnDefault}, {btnOK});
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setHints();
    qorvel::lang::FormTranslator::Apply(Lang, this);
    TextFit::FitDialog(this);

    // When no object results, the codec type is not set, VideoFormat() answers null and
    // ApplyToVideoFormat returns false.
    com::createInstance(qorvel::media::CLSID_CQorvelMPEG4VideoFormat, FVideoFormat);
    if (FVideoFormat) FVideoFormat->set_InternalCodecType(kMpeg4CodecType);
}

TfrmXVIDConfigure::~TfrmXVIDConfigure() = default;

void TfrmXVIDConfigure::buildMainPage(QWidget* page)
{
    cmbQuantizationType = List(page, "cmbQuantizationType", {"H.263", "MPEG"});
    cmbProfileLevel =
        List(page, "cmbProfileLevel",
             {"Simple @ L0", "Simple @ L1", "Simple @ L2", "Simple @ L3", "ARTS @ L1", "ARTS @ L2", "ARTS @ L3",
              "ARTS @ L4", "AS @ L0", "AS @ L1", "AS @ L2", "AS @ L3", "AS @ L4", "AS @ L5", "Unrestricted"});
    chGrayscaleEnabled = Check(page, "chGrayscaleEnabled", "Grayscale Enabled");
    chChromaOptimizer = Check(page, "chChromaOptimizer", "Chroma Optimizer");
    chInterlacingEncoding = Check(page, "chInterlacingEncoding", "Interlacing Encoding");
    chLumimaskingEnabled = Check(page, "chLumimaskingEnabled", "Lumimasking Enabled");
    chQuarterPixel = Check(page, "chQuarterPixel", "Quarter Pixel");
    chTrellisQuantization = Check(page, "chTrellisQuantization", "Trellis Quantization");
    // These initial states hold until the first LoadFromSettings redraws the controls.
    chChromaOptimizer->setChecked(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblQuantizationType", "Quantization type", cmbQuantizationType), 0, 0);
    grid->addWidget(cmbQuantizationType, 0, 1);
    grid->addWidget(Label(page, "lblProfileLevel", "Profile @ Level", cmbProfileLevel), 1, 0);
    grid->addWidget(cmbProfileLevel, 1, 1);
    QCheckBox* boxes[] = {chGrayscaleEnabled,   chChromaOptimizer, chInterlacingEncoding,
                          chLumimaskingEnabled, chQuarterPixel,    chTrellisQuantization};
    // Six boxes in two columns on rows 2 to 4. For example, i = 3 lands on row 3, column 1, and
    // the stretch on row 5 keeps them at the top.
    for (int i = 0; i < 6; ++i) grid->addWidget(boxes[i], 2 + i / 2, i % 2);
    grid->setRowStretch(5, 1);
}

void TfrmXVIDConfigure::buildMotionPage(QWidget* page)
{
    cmbMotionSearchType =
        List(page, "cmbMotionSearchType",
             {"0 (None)", "1 (Very Low)", "2 (Low)", "3 (Medium)", "4 (High)", "5 (Very High)", "6 (Ultra High)"});
    cmbVHQMode = List(page, "cmbVHQMode",
                      {"0 (Off)", "1 (Mode Decision)", "2 (Limited Search)", "3 (Medium Search)", "4 (Wide Search)"});
    udFrameDropRatio = Spin(page, "udFrameDropRatio");
    udMaxKeyInterval = Spin(page, "udMaxKeyInterval");
    chChromaMotion = Check(page, "chChromaMotion", "Use chroma motion");
    chTurboMode = Check(page, "chTurboMode", "Turbo Mode");
    chCartooneMode = Check(page, "chCartooneMode", "Cartoon Mode");
    chGlobalMotionCompensation = Check(page, "chGlobalMotionCompensation", "Global Motion Compensation");
    // Index 6 is the last item, "6 (Ultra High)".
    cmbMotionSearchType->setCurrentIndex(6);
    udFrameDropRatio->setValue(100);
    udMaxKeyInterval->setValue(300);
    chChromaMotion->setChecked(true);
    chGlobalMotionCompensation->setChecked(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblMotionSearchType", "Motion search", cmbMotionSearchType), 0, 0);
    grid->addWidget(cmbMotionSearchType, 0, 1);
    grid->addWidget(Label(page, "lblVHQMode", "VHQ mode", cmbVHQMode), 1, 0);
    grid->addWidget(cmbVHQMode, 1, 1);
    grid->addWidget(Label(page, "lblFrameDropRatio", "Frame drop ratio", udFrameDropRatio), 2, 0);
    grid->addWidget(udFrameDropRatio, 2, 1);
    grid->addWidget(Label(page, "lblMaxKeyInterval", "Max Key Interval", udMaxKeyInterval), 3, 0);
    grid->addWidget(udMaxKeyInterval, 3, 1);
    grid->addWidget(chChromaMotion, 4, 0);
    grid->addWidget(chTurboMode, 4, 1);
    grid->addWidget(chCartooneMode, 5, 0);
    grid->addWidget(chGlobalMotionCompensation, 5, 1);
    grid->setRowStretch(6, 1);
}

// The B-VOP figures are fixed: the page only shows them beside the switch.
void TfrmXVIDConfigure::buildBVopPage(QWidget* page)
{
    chUseBVOP = Check(page, "chUseBVOP", "Use B-VOPs");
    chUseBVOP->setChecked(true);
    txtMaxBVOPs = fixedEdit(page, "txtMaxBVOPs", "1");
    txtQuantRatio = fixedEdit(page, "txtQuantRatio", "150");
    txtQuantOffset = fixedEdit(page, "txtQuantOffset", "100");

    auto* grid = new QGridLayout(page);
    grid->addWidget(chUseBVOP, 0, 0, 1, 2);
    grid->addWidget(Label(page, "lblMaxBVOPs", "Max consecutive B-VOPs", txtMaxBVOPs), 1, 0);
    grid->addWidget(txtMaxBVOPs, 1, 1);
    grid->addWidget(Label(page, "lblQuantRatio", "Quantizer ratio", txtQuantRatio), 2, 0);
    grid->addWidget(txtQuantRatio, 2, 1);
    grid->addWidget(Label(page, "lblQuantOffset", "Quantizer offset", txtQuantOffset), 3, 0);
    grid->addWidget(txtQuantOffset, 3, 1);
    grid->setRowStretch(4, 1);
}

void TfrmXVIDConfigure::buildOptimizationPage(QWidget* page)
{
    rbOptimAuto = new QRadioButton(Text("Automatically detect optimizations"), page);
    rbOptimAuto->setObjectName(QStringLiteral("rbOptimAuto"));
    rbOptimForce = new QRadioButton(Text("Force optimizations"), page);
    rbOptimForce->setObjectName(QStringLiteral("rbOptimForce"));
    rbOptimAuto->setChecked(true);
    // The group makes the pair exclusive. Only clicked is connected, so a setChecked from code
    // never reaches rbOptimizationClick.
    auto* group = new QButtonGroup(page);
    group->addButton(rbOptimAuto);
    group->addButton(rbOptimForce);
    connect(rbOptimAuto, &QRadioButton::clicked, this, &TfrmXVIDConfigure::rbOptimizationClick);
    connect(rbOptimForce, &QRadioButton::clicked, this, &TfrmXVIDConfigure::rbOptimizationClick);

    const char* names[] = {"chOptimMMX", "chOptimISSE", "chOptimSSE", "chOptimSSE2", "chOptimI3D", "chOptimI3D2"};
    const char* captions[] = {"MMX", "Integer SSE", "SSE", "SSE2", "3DNow!", "3DNow! 2"};
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(20, 0, 0, 0);
    // chOptim, names and captions all have six entries, in the bit order given at chOptim. The
    // boxes start checked and disabled until rbOptimizationClick applies the enabling rule.
    for (size_t i = 0; i < chOptim.size(); ++i) {
        chOptim[i] = Check(page, names[i], captions[i]);
        chOptim[i]->setChecked(true);
        chOptim[i]->setEnabled(false);
        boxes->addWidget(chOptim[i], int(i) / 2, int(i) % 2);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(rbOptimAuto);
    layout->addWidget(rbOptimForce);
    layout->addLayout(boxes);
    layout->addStretch();
}

// Sets tooltips by position. The static_assert keeps the count equal to the text table, but not
// the order, so inserting a control anywhere shifts every hint after it. cmbProfileLevel and the
// six optimization boxes are not in the table.
void TfrmXVIDConfigure::setHints()
{
    // In the order of the hint texts, IDS_136 to IDS_156.
    QWidget* const controls[] = {
        cmbQuantizationType,
        chGrayscaleEnabled,
        chChromaOptimizer,
        chInterlacingEncoding,
        chLumimaskingEnabled,
        chQuarterPixel,
        chTrellisQuantization,
        cmbMotionSearchType,
        cmbVHQMode,
        udFrameDropRatio,
        udMaxKeyInterval,
        chChromaMotion,
        chTurboMode,
        chCartooneMode,
        chGlobalMotionCompensation,
        chUseBVOP,
        txtMaxBVOPs,
        txtQuantRatio,
        txtQuantOffset,
        rbOptimAuto,
        rbOptimForce,
    };
    static_assert(std::size(controls) == std::size(textids::XvidHints));
    for (size_t i = 0; i < std::size(controls); ++i)
        controls[i]->setToolTip(QString::fromStdString(Lang.GetTextOrDefault(textids::Key(textids::XvidHints[i]))));
    // Must follow the loop, because it copies the tooltip the loop has just given rbOptimForce.
    for (QCheckBox* box : chOptim) box->setToolTip(rbOptimForce->toolTip());
}

// The copy is assigned into a new object and only then replaces FSettings, so if Assign throws,
// the previous copy stays in place.
void TfrmXVIDConfigure::LoadFromSettings(const CVideoSettings& source, bool fromTable)
{
    auto copy = std::make_unique<CVideoSettings>();
    copy->Assign(source, fromTable);
    FSettings = std::move(copy);
    ShowSettings(*FSettings);
}

// A list index that the list does not hold leaves that list with no current item, which storeItem
// then respects on save. QSpinBox::setValue clamps values outside the spin's range, and the
// clamped value is what a later save writes.
void TfrmXVIDConfigure::ShowSettings(const CVideoSettings& settings)
{
    const tPreset& level = settings.Preset;
    const tXvidSettings& x = settings.Xvid;
    cmbQuantizationType->setCurrentIndex(level.QuantizationType);
    cmbProfileLevel->setCurrentIndex(xvidrules::ProfileLevelItem(x.ProfileLevel));
    chGrayscaleEnabled->setChecked(x.GrayscaleEnabled);
    chChromaOptimizer->setChecked(level.ChromaOptimizer);
    chInterlacingEncoding->setChecked(x.InterlacingEnabled);
    chLumimaskingEnabled->setChecked(x.LumimaskingEnabled);
    chQuarterPixel->setChecked(x.QuarterPixel);
    cmbMotionSearchType->setCurrentIndex(level.MotionSearchType);
    cmbVHQMode->setCurrentIndex(level.VHQMode);
    udFrameDropRatio->setValue(x.FrameDropRatio);
    udMaxKeyInterval->setValue(x.MaxKeyInterval);
    chChromaMotion->setChecked(level.ChromaMotion);
    chTurboMode->setChecked(x.TurboMode);
    chCartooneMode->setChecked(x.CartoonMode);
    chGlobalMotionCompensation->setChecked(level.GlobalMotionCompensation);
    chUseBVOP->setChecked(level.UseBVOP);
    chTrellisQuantization->setChecked(level.TrellisQuantisation);

    // The boxes' present states go to ShowCpuFlags together with the flags. The answer gives the
    // radio to check and the state of each box.
    xvidrules::OptimizationPage shown;
    for (size_t i = 0; i < chOptim.size(); ++i) shown.boxes[i] = chOptim[i]->isChecked();
    const xvidrules::OptimizationPage page = xvidrules::ShowCpuFlags(x.CPUFlags, shown);
    (page.force ? rbOptimForce : rbOptimAuto)->setChecked(true);
    for (size_t i = 0; i < chOptim.size(); ++i) chOptim[i]->setChecked(page.boxes[i]);
    // The setChecked calls above emit no clicked signal, so the boxes' enabled states are
    // refreshed here by hand.
    rbOptimizationClick();
}

// The edits land in FSettings itself, so the private copy holds them even when the caller keeps
// its profile. A later btnDefaultClick then shows these saved values.
bool TfrmXVIDConfigure::SaveToSettings(CVideoSettings& target)
{
    if (!FSettings) return false;
    tPreset& level = FSettings->Preset;
    tXvidSettings& x = FSettings->Xvid;
    storeItem(cmbQuantizationType, level.QuantizationType);
    storeItem(cmbProfileLevel, x.ProfileLevel);
    x.GrayscaleEnabled = chGrayscaleEnabled->isChecked();
    level.ChromaOptimizer = chChromaOptimizer->isChecked();
    x.InterlacingEnabled = chInterlacingEncoding->isChecked();
    x.LumimaskingEnabled = chLumimaskingEnabled->isChecked();
    x.QuarterPixel = chQuarterPixel->isChecked();
    level.TrellisQuantisation = chTrellisQuantization->isChecked();
    storeItem(cmbMotionSearchType, level.MotionSearchType);
    storeItem(cmbVHQMode, level.VHQMode);
    x.FrameDropRatio = udFrameDropRatio->value();
    x.MaxKeyInterval = udMaxKeyInterval->value();
    level.ChromaMotion = chChromaMotion->isChecked();
    x.TurboMode = chTurboMode->isChecked();
    x.CartoonMode = chCartooneMode->isChecked();
    level.GlobalMotionCompensation = chGlobalMotionCompensation->isChecked();
    level.UseBVOP = chUseBVOP->isChecked();

    xvidrules::OptimizationPage page;
    page.force = rbOptimForce->isChecked();
    for (size_t i = 0; i < chOptim.size(); ++i) page.boxes[i] = chOptim[i]->isChecked();
    // The previous CPUFlags go in as well as the page, so CpuFlagsOf can build the new value on
    // top of them.
    x.CPUFlags = xvidrules::CpuFlagsOf(page, x.CPUFlags);

    // Assigned with fromTable false; the three fixed B-VOP edits are not saved.
    target.Assign(*FSettings, false);
    return true;
}

bool TfrmXVIDConfigure::ApplyToVideoFormat(const CVideoSettings& settings, const std::string& statFile)
{
    if (!FVideoFormat) return false;
    xvidrules::ApplyToFormat(settings, statFile, *FVideoFormat);
    return true;
}

void TfrmXVIDConfigure::FormShow() { PageControl->setCurrentIndex(0); }

void TfrmXVIDConfigure::btnOKClick() { accept(); }

// Redraws from the private copy, that is, from the last loaded or saved settings, not from
// built-in values. It does nothing before the first LoadFromSettings.
void TfrmXVIDConfigure::btnDefaultClick()
{
    if (FSettings) ShowSettings(*FSettings);
}

// All six boxes get the same enabled state, decided only by which radio is checked.
void TfrmXVIDConfigure::rbOptimizationClick()
{
    xvidrules::OptimizationPage page;
    page.force = rbOptimForce->isChecked();
    for (QCheckBox* box : chOptim) box->setEnabled(xvidrules::OptimizationBoxesEnabled(page));
}

void TfrmXVIDConfigure::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore after
    // minimizing. Only a show requested by code, such as exec(), goes back to the first tab.
    if (!event->spontaneous()) FormShow();
}
