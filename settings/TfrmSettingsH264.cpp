/*
 * Builds the H264 settings dialog on four tabs and edits a working record, FH264, separate from a
 * private profile copy that SaveToSettings fills from the controls. Three tables of member
 * pointers pair each spin box, check box and list with its tH264Settings field, so connecting
 * handlers, showing and saving all loop over the same bindings. ShowSettings redraws every control
 * from FH264 under the FUpdating guard, then applies the enable rules from h264rules. Handlers
 * write single changes into FH264 and redraw when their binding asks for it. A format object is
 * created with the dialog for passing job settings on.
 */
#include "settings/TfrmSettingsH264.h"

#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "app/TextIds.h"
#include "platform/com/ClassTable.h"
#include "platform/lang/FormTranslator.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/CodecSettingsDocuments.h"
#include "settings/DialogControls.h"
#include "settings/H264DialogRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialogcontrols;

namespace {

using qorvel::lang::BuiltInText;

// Passed to set_InternalCodecType of the new format object.
constexpr int32_t kH264CodecType = 8;
// Slider maxima: 0 to 5000 for bitrates and 0 to 51 for the quantizer.
constexpr int kBitrateMaximum = 5000;
constexpr int kQuantizerMaximum = 51;
// Tab 0, the bitrate page, is hidden, so each show opens on tab 1.
constexpr int kFirstVisiblePage = 1;
// Written for a ticked box; ShowSettings treats any nonzero flag as ticked.
constexpr int16_t kFlagOn = -1;

constexpr BuiltInText kH264Texts[] = {
    {"IDS_200", {"Bitrate (kbps)"}},
    {"IDS_201", {"Average bitrate (kbps)"}},
    {"IDS_202", {"Quantizer"}},
};

// Which field each control shows, and whether a change redraws the dialog.
template <typename Control, typename Field>
struct Binding {
    // Member pointers into the dialog, so one constexpr table serves every instance. They are
    // valid to dereference only after the page builders have set the controls.
    Control* TfrmSettingsH264::*control;
    Field tH264Settings::*field;
    // When true, the change handler calls ShowSettings, which also reapplies the enable rules.
    bool redraws;
};

constexpr Binding<QSpinBox, int32_t> kSpins[] = {
    {&TfrmSettingsH264::spKeyframeBoost, &tH264Settings::KeyframeBoost, false},
    {&TfrmSettingsH264::spBFrameReduction, &tH264Settings::BFrameReduction, false},
    {&TfrmSettingsH264::spCurveComp, &tH264Settings::CurveComp, false},
    {&TfrmSettingsH264::spQPMin, &tH264Settings::QPMin, false},
    {&TfrmSettingsH264::spQPMax, &tH264Settings::QPMax, false},
    {&TfrmSettingsH264::spQPStep, &tH264Settings::QPStep, false},
    {&TfrmSettingsH264::spSceneCutThreshold, &tH264Settings::SceneCutThreshold, false},
    {&TfrmSettingsH264::spMinKeyInterval, &tH264Settings::MinKeyInterval, false},
    {&TfrmSettingsH264::spMaxKeyInterval, &tH264Settings::MaxKeyInterval, false},
    {&TfrmSettingsH264::spBVOPMaxFrames, &tH264Settings::BVOPMaxFrames, true},
    {&TfrmSettingsH264::spBias, &tH264Settings::BVOPBias, false},
    {&TfrmSettingsH264::spMERange, &tH264Settings::MERange, false},
    {&TfrmSettingsH264::spRefMax, &tH264Settings::RefMax, true},
    {&TfrmSettingsH264::spNumThreads, &tH264Settings::NumThreads, false},
    {&TfrmSettingsH264::spNoiseReduction, &tH264Settings::NoiseReduction, false},
    {&TfrmSettingsH264::spStrength, &tH264Settings::Strength, false},
    {&TfrmSettingsH264::spThreshold, &tH264Settings::Threshold, false},
};

constexpr Binding<QCheckBox, int16_t> kChecks[] = {
    {&TfrmSettingsH264::chkDCT8x8, &tH264Settings::DCT8x8, true},
    {&TfrmSettingsH264::chkPSub16x16, &tH264Settings::PSub16x16, true},
    {&TfrmSettingsH264::chkBSub16x16, &tH264Settings::BSub16x16, true},
    {&TfrmSettingsH264::chkPSub8x8, &tH264Settings::PSub8x8, true},
    {&TfrmSettingsH264::chkI8x8, &tH264Settings::I8x8, true},
    {&TfrmSettingsH264::chkI4x4, &tH264Settings::I4x4, true},
    {&TfrmSettingsH264::chkBVOPReference, &tH264Settings::BVOPReference, false},
    {&TfrmSettingsH264::chkBVOPAdaptive, &tH264Settings::BVOPAdaptive, true},
    {&TfrmSettingsH264::chkBVOPBidirectionalME, &tH264Settings::BVOPBidirectionalME, false},
    {&TfrmSettingsH264::chkBVOPWeightedBipredictional, &tH264Settings::BVOPWeightedBipredictional, false},
    {&TfrmSettingsH264::chkMixedRef, &tH264Settings::MixedRef, false},
    {&TfrmSettingsH264::chkChromaME, &tH264Settings::ChromaME, false},
    {&TfrmSettingsH264::chkCabac, &tH264Settings::Cabac, true},
    {&TfrmSettingsH264::chkTrellis, &tH264Settings::Trellis, false},
    {&TfrmSettingsH264::chkDeblockingFilter, &tH264Settings::DeblockingFilter, true},
};

// List bindings store the item index itself as the field value.
constexpr Binding<QComboBox, int32_t> kLists[] = {
    {&TfrmSettingsH264::cmbDirectMode, &tH264Settings::DirectMode, false},
    {&TfrmSettingsH264::cmbPartitionDecision, &tH264Settings::PartitionDecision, true},
    {&TfrmSettingsH264::cmbMEMethod, &tH264Settings::MEMethod, true},
};

int16_t flagOf(bool checked) { return checked ? kFlagOn : 0; }

// The object name set here lets findChild in ShowSettings find the box when an enable rule names
// it.
QGroupBox* group(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QGroupBox(Text(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The label is parented to the field's own parent, the group box the field sits in.
void addRow(QFormLayout* form, const char* labelName, const char* caption, QWidget* field)
{
    form->addRow(Label(field->parentWidget(), labelName, caption, field), field);
}

}  // namespace

TfrmSettingsH264::TfrmSettingsH264(QWidget* owner)
    : QDialog(owner), Lang("TfrmSettingsH264", LanguageData ? &LanguageData->LangDispatcher : nullptr, kH264Texts)
{
    PrepareDialog(this, "TfrmSettingsH264", "Settings");
    // FH264 gets the defaults first, so the closing ShowSettings has a full record to show before
    // any profile is loaded.
    InitH264Defaults(FH264);
    // The slider captions are read once, after Lang exists with its built-in defaults;
    // ShowSettings chooses among them by encoding type.
    FIds200 = Lang.GetTextOrDefault(textids::Key(textids::H264Captions[0]));
    FIds201 = Lang.GetTextOrDefault(textids::Key(textids::H264Captions[1]));
    FIds202 = Lang.GetTextOrDefault(textids::Key(textids::H264Captions[2]));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    QWidget* pages[] = {Page(PageControl, "tsBitrate"), Page(PageControl, "tsRateControl"),
                        Page(PageControl, "tsFrames"), Page(PageControl, "tsMore")};
    // Pages are built in tab order, and each builder sets the control pointers that the binding
    // tables and connectHandlers dereference, so connectHandlers must come after them.
    buildBitratePage(pages[0]);
    buildRateControlPage(pages[1]);
    buildFramesPage(pages[2]);
    buildMorePage(pages[3]);
    PageControl->addTab(pages[0], QStringLiteral("Bitrate"));
    PageControl->addTab(pages[1], QStringLiteral("Rate Control"));
    PageControl->addTab(pages[2], QStringLiteral("MBs and Frames"));
    PageControl->addTab(pages[3], QStringLiteral("More..."));
    // The job's size budget decides the bitrate, so its page is never offered.
    PageControl->setTabVisible(0, false);

    btnDefaults = Button(this, "btnDefaults", "Restore Defaults");
    btnOK = Button(this, "btnOK", "OK");
    btnOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    AddButtonRow(layout, {btnDefaults}, {btnOK});
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connectHandlers();
    qorvel::lang::FormTranslator::Apply(Lang, this);
    TextFit::FitDialog(this);

    // If the object cannot be made, FVideoFormat stays null, no codec type is set and
    // ApplyToVideoFormat returns false.
    com::createInstance(qorvel::media::CLSID_CQorvelH264VideoFormat, FVideoFormat);
    if (FVideoFormat) FVideoFormat->set_InternalCodecType(kH264CodecType);
    ShowSettings();
}

TfrmSettingsH264::~TfrmSettingsH264() = default;

void TfrmSettingsH264::buildBitratePage(QWidget* page)
{
    cmbEncodingType = List(page, "cmbEncodingType",
                           {"Single pass - Bitrate", "Single pass - Quantizer", "Multipass - First Pass",
                            "Multipass - First Pass (fast)", "Multipass - Nth Pass"});
    trkQuality = new QSlider(Qt::Horizontal, page);
    trkQuality->setObjectName(QStringLiteral("trkQuality"));
    // The start range and the 0 and 5000 labels fit the bitrate case; ShowSettings resets the
    // maximum and its label for the actual encoding type.
    trkQuality->setRange(0, kBitrateMaximum);
    lblTrackCaption = Label(page, "lblTrackCaption", "");
    lblTrackValue = Label(page, "lblTrackValue", "0");
    lblTrackMin = Label(page, "lblTrackMin", "0");
    lblTrackMax = Label(page, "lblTrackMax", "5000");
    edStatFile = new QLineEdit(page);
    edStatFile->setObjectName(QStringLiteral("edStatFile"));
    lblStatFile = Label(page, "lblStatFile", "Stat file", edStatFile);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblEncodingType", "Encoding type:", cmbEncodingType), 0, 0);
    grid->addWidget(cmbEncodingType, 0, 1, 1, 2);
    grid->addWidget(lblTrackCaption, 1, 0);
    grid->addWidget(lblTrackValue, 1, 2, Qt::AlignRight);
    grid->addWidget(trkQuality, 2, 0, 1, 3);
    grid->addWidget(lblTrackMin, 3, 0);
    grid->addWidget(lblTrackMax, 3, 2, Qt::AlignRight);
    grid->addWidget(lblStatFile, 4, 0);
    grid->addWidget(edStatFile, 4, 1, 1, 2);
    grid->setRowStretch(5, 1);
}

void TfrmSettingsH264::buildRateControlPage(QWidget* page)
{
    QGroupBox* bitrate = group(page, "gbBitrate", "Bitrate");
    spKeyframeBoost = Spin(bitrate, "spKeyframeBoost");
    spBFrameReduction = Spin(bitrate, "spBFrameReduction");
    spCurveComp = Spin(bitrate, "spCurveComp");
    auto* bitrateForm = new QFormLayout(bitrate);
    addRow(bitrateForm, "lblKeyframeBoost", "Keyframe boost (%)", spKeyframeBoost);
    addRow(bitrateForm, "lblBFrameReduction", "B-frames reduction (%)", spBFrameReduction);
    addRow(bitrateForm, "lblCurveComp", "Bitrate variability (%)", spCurveComp);

    QGroupBox* limits = group(page, "gbQuantization", "Quantization Limits");
    spQPMin = Spin(limits, "spQPMin");
    spQPMax = Spin(limits, "spQPMax");
    spQPStep = Spin(limits, "spQPStep");
    auto* limitsForm = new QFormLayout(limits);
    addRow(limitsForm, "lblQPMin", "Min QP", spQPMin);
    addRow(limitsForm, "lblQPMax", "Max QP", spQPMax);
    addRow(limitsForm, "lblQPStep", "Max QP Step", spQPStep);

    QGroupBox* cuts = group(page, "gbSceneCuts", "Scene cuts");
    spSceneCutThreshold = Spin(cuts, "spSceneCutThreshold");
    spMinKeyInterval = Spin(cuts, "spMinKeyInterval");
    spMaxKeyInterval = Spin(cuts, "spMaxKeyInterval");
    auto* cutsForm = new QFormLayout(cuts);
    addRow(cutsForm, "lblSceneCutThreshold", "Scene Cut Threshold", spSceneCutThreshold);
    addRow(cutsForm, "lblMinKeyInterval", "Min IDR-frame interval", spMinKeyInterval);
    addRow(cutsForm, "lblMaxKeyInterval", "Max IDR-frame interval", spMaxKeyInterval);

    auto* grid = new QGridLayout(page);
    grid->addWidget(bitrate, 0, 0);
    grid->addWidget(limits, 0, 1);
    grid->addWidget(cuts, 1, 0);
    grid->setRowStretch(2, 1);
}

void TfrmSettingsH264::buildFramesPage(QWidget* page)
{
    QGroupBox* partitions = group(page, "gbPartitions", "Partitions");
    chkDCT8x8 = Check(partitions, "chkDCT8x8", "8x8 Transform");
    chkPSub16x16 = Check(partitions, "chkPSub16x16", "8x8, 8x16 and 16x8 P-frame search");
    chkBSub16x16 = Check(partitions, "chkBSub16x16", "8x8, 8x16 and 16x8 B-frame search");
    chkPSub8x8 = Check(partitions, "chkPSub8x8", "4x4, 4x8 and 8x4 P-frame search");
    chkI8x8 = Check(partitions, "chkI8x8", "8x8 Intra search");
    chkI4x4 = Check(partitions, "chkI4x4", "4x4 Intra search");
    auto* partitionsLayout = new QVBoxLayout(partitions);
    for (QCheckBox* box : {chkDCT8x8, chkPSub16x16, chkBSub16x16, chkPSub8x8, chkI8x8, chkI4x4})
        partitionsLayout->addWidget(box);

    QGroupBox* bframes = group(page, "gbBFrames", "B-Frames");
    spBVOPMaxFrames = Spin(bframes, "spBVOPMaxFrames");
    spBias = Spin(bframes, "spBias");
    chkBVOPReference = Check(bframes, "chkBVOPReference", "Use as reference");
    chkBVOPAdaptive = Check(bframes, "chkBVOPAdaptive", "Adaptive");
    chkBVOPBidirectionalME = Check(bframes, "chkBVOPBidirectionalME", "Bidirectional ME");
    chkBVOPWeightedBipredictional = Check(bframes, "chkBVOPWeightedBipredictional", "Weighted bipredictional");
    cmbDirectMode = List(bframes, "cmbDirectMode", {"Spatial", "Temporal"});
    auto* bframesForm = new QFormLayout(bframes);
    addRow(bframesForm, "lblBVOPMaxFrames", "Max consecutive", spBVOPMaxFrames);
    addRow(bframesForm, "lblBias", "Bias", spBias);
    for (QCheckBox* box : {chkBVOPReference, chkBVOPAdaptive, chkBVOPBidirectionalME, chkBVOPWeightedBipredictional})
        bframesForm->addRow(box);
    addRow(bframesForm, "lblDirectMode", "Direct mode", cmbDirectMode);

    auto* row = new QHBoxLayout(page);
    row->addWidget(partitions, 0, Qt::AlignTop);
    row->addWidget(bframes, 0, Qt::AlignTop);
}

void TfrmSettingsH264::buildMorePage(QWidget* page)
{
    QGroupBox* motion = group(page, "gbMotionEstimation", "Motion Estimation");
    cmbPartitionDecision = List(motion, "cmbPartitionDecision",
                                {"1 (Fastest)", "2 ", "3", "4", "5 (High Quality)", "6 (RDO)", "6b (RDO on B-frames)"});
    cmbMEMethod = List(motion, "cmbMEMethod",
                       {"Diamond Search", "Hexagonal Search", "Uneven Multi-Hexagonal", "Exhaustive Search"});
    spMERange = Spin(motion, "spMERange");
    spRefMax = Spin(motion, "spRefMax");
    chkMixedRef = Check(motion, "chkMixedRef", "Mixed Refs");
    chkChromaME = Check(motion, "chkChromaME", "Chroma ME");
    auto* motionForm = new QFormLayout(motion);
    addRow(motionForm, "lblPartitionDecision", "Partitions decision", cmbPartitionDecision);
    addRow(motionForm, "lblMEMethod", "Method", cmbMEMethod);
    addRow(motionForm, "lblMERange", "Range", spMERange);
    addRow(motionForm, "lblRefMax", "Max Ref. frames", spRefMax);
    motionForm->addRow(chkMixedRef);
    motionForm->addRow(chkChromaME);

    QGroupBox* misc = group(page, "gbMisc", "Misc. options");
    spNumThreads = Spin(misc, "spNumThreads");
    spNoiseReduction = Spin(misc, "spNoiseReduction");
    chkCabac = Check(misc, "chkCabac", "CABAC");
    chkTrellis = Check(misc, "chkTrellis", "Trellis");
    chkDeblockingFilter = Check(misc, "chkDeblockingFilter", "Deblocking filter:");
    spStrength = Spin(misc, "spStrength");
    spThreshold = Spin(misc, "spThreshold");
    auto* miscForm = new QFormLayout(misc);
    addRow(miscForm, "lblNumThreads", "Threads", spNumThreads);
    addRow(miscForm, "lblNoiseReduction", "Noise reduction", spNoiseReduction);
    miscForm->addRow(chkCabac);
    miscForm->addRow(chkTrellis);
    miscForm->addRow(chkDeblockingFilter);
    addRow(miscForm, "lblStrength", "Strength", spStrength);
    addRow(miscForm, "lblThreshold", "Threshold", spThreshold);

    auto* row = new QHBoxLayout(page);
    row->addWidget(motion, 0, Qt::AlignTop);
    row->addWidget(misc, 0, Qt::AlignTop);
}

void TfrmSettingsH264::connectHandlers()
{
    // Each lambda captures its binding by value and writes the new value straight into FH264.
    // Signals raised while ShowSettings fills the controls are dropped by the FUpdating check,
    // which keeps a redraw from writing back into FH264 and recursing.
    for (const auto& b : kSpins) {
        connect(this->*b.control, &QSpinBox::valueChanged, this, [this, b](int value) {
            if (FUpdating) return;
            FH264.*b.field = value;
            if (b.redraws) ShowSettings();
        });
    }
    for (const auto& b : kChecks) {
        connect(this->*b.control, &QCheckBox::toggled, this, [this, b](bool checked) {
            if (FUpdating) return;
            FH264.*b.field = flagOf(checked);
            if (b.redraws) ShowSettings();
        });
    }
    for (const auto& b : kLists) {
        connect(this->*b.control, &QComboBox::currentIndexChanged, this, [this, b](int item) {
            // A list with no current item reports -1, which is not stored.
            if (FUpdating || item < 0) return;
            FH264.*b.field = item;
            if (b.redraws) ShowSettings();
        });
    }
    // A new encoding type changes the slider's caption, range and target field, so this handler
    // redraws on every change.
    connect(cmbEncodingType, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (FUpdating) return;
        h264rules::StoreEncodingTypeItem(FH264, item);
        ShowSettings();
    });
    connect(trkQuality, &QSlider::valueChanged, this, &TfrmSettingsH264::trkQualityChange);
    connect(btnDefaults, &QPushButton::clicked, this, &TfrmSettingsH264::btnDefaultsClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSettingsH264::btnOKClick);
}

void TfrmSettingsH264::trkQualityChange(int value)
{
    if (FUpdating) return;
    // In quantizer mode the slider edits DesiredQuant, otherwise VideoBitrate. Only the value
    // label is refreshed, not the whole dialog.
    if (h264rules::EncodingTypeItem(FH264) == h264rules::kQuantizerItem) FH264.DesiredQuant = value;
    else FH264.VideoBitrate = value;
    lblTrackValue->setText(QString::number(value));
}

void TfrmSettingsH264::LoadFromSettings(const CVideoSettings& source, bool fromTable)
{
    auto copy = std::make_unique<CVideoSettings>();
    copy->Assign(source, fromTable);
    FSettings = std::move(copy);
    // Handlers edit FH264, a copy of the loaded record, not FSettings itself.
    FH264 = FSettings->H264;
    ShowSettings();
}

void TfrmSettingsH264::ShowSettings()
{
    // Sets FUpdating for the whole redraw and restores its earlier value on every exit, so
    // handlers ignore the signals raised below and a nested call leaves it set.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    const int item = h264rules::EncodingTypeItem(FH264);
    cmbEncodingType->setCurrentIndex(item);
    const bool quantizer = item == h264rules::kQuantizerItem;
    // The quantizer item shows FIds202, item 0 shows FIds200, and every other item shows FIds201.
    const std::string& caption = quantizer ? FIds202 : item == 0 ? FIds200 : FIds201;
    lblTrackCaption->setText(QString::fromStdString(caption));
    // The maximum is set before the value because QSlider clamps to its current range. Switching
    // from quantizer (maximum 51) to a bitrate of 2000 would otherwise show 51.
    trkQuality->setMaximum(quantizer ? kQuantizerMaximum : kBitrateMaximum);
    lblTrackMax->setText(QString::number(trkQuality->maximum()));
    trkQuality->setValue(quantizer ? FH264.DesiredQuant : FH264.VideoBitrate);
    lblTrackValue->setText(QString::number(trkQuality->value()));

    for (const auto& b : kSpins) (this->*b.control)->setValue(FH264.*b.field);
    // Any nonzero flag, not only kFlagOn, shows as ticked.
    for (const auto& b : kChecks) (this->*b.control)->setChecked(FH264.*b.field != 0);
    for (const auto& b : kLists) {
        QComboBox* list = this->*b.control;
        list->setCurrentIndex(h264rules::ListItemOrFirst(FH264.*b.field, list->count()));
    }
    // Each enable rule names a control by object name and decides from FH264 whether it is
    // enabled. A name with no matching child is skipped.
    for (const h264rules::EnableRule& rule : h264rules::EnableRules())
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(rule.control)))
            control->setEnabled(rule.enabled(FH264));
}

bool TfrmSettingsH264::SaveToSettings(CVideoSettings& target)
{
    if (!FSettings) return false;
    tH264Settings& h = FSettings->H264;
    // Each binding's control value is written into the copy's H264 record. For lists, std::max
    // turns a missing item's -1 into 0.
    for (const auto& b : kSpins) h.*b.field = (this->*b.control)->value();
    for (const auto& b : kChecks) h.*b.field = flagOf((this->*b.control)->isChecked());
    for (const auto& b : kLists) h.*b.field = std::max(0, (this->*b.control)->currentIndex());
    target.Assign(*FSettings, false);
    return true;
}

bool TfrmSettingsH264::ApplyToVideoFormat(const CVideoSettings& settings, const std::string& /*statFile*/)
{
    if (!FVideoFormat) return false;
    h264rules::ApplyToFormat(settings, *FVideoFormat);
    return true;
}

// Each program-requested show opens on the Rate Control tab, the first tab that is not hidden.
void TfrmSettingsH264::FormShow() { PageControl->setCurrentIndex(kFirstVisiblePage); }

void TfrmSettingsH264::btnOKClick() { accept(); }

// Back to the profile the dialog was opened with; before any, to the built-in defaults.
void TfrmSettingsH264::btnDefaultsClick()
{
    // SaveToSettings is the only code here that changes the copy's record, so it still holds the
    // values loaded or last saved.
    if (FSettings) FH264 = FSettings->H264;
    else InitH264Defaults(FH264);
    ShowSettings();
}

void TfrmSettingsH264::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}
