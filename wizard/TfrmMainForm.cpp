// The main window's frame: the header and the footer with their controls, the steps' pages
// (each laying out its own controls), and the binding of the controls' signals to the window's
// handlers. The object names are the keys under which the language file translates the controls.
#include "wizard/TfrmMain.h"

#include "app/TextFit.h"
#include "app/TextFitLayout.h"
#include "controls/TNCTMultyTrim.h"
#include "wizard/StepControls.h"
#include "wizard/custom/CustomPage.h"
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/DevicePage.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/output/OutputPage.h"
#include "wizard/preview/PlayButtonPictures.h"
#include "wizard/preview/PreviewPanel.h"
#include "wizard/run/ProgressPage.h"
#include "wizard/source/SourcePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

using namespace StepControls;

// Builds the frame in a fixed order: header, footer, the five step pages, the preview panel, then
// the timers and the dialog. BindPages copies the pages' controls into the window's fields, and
// Pages, FitTexts and BindControls read those fields, so they rely on this having run first.
void TfrmMain::CreateControls()
{
    setObjectName(QStringLiteral("frmMain"));
    // The size is fixed because every page places its controls at absolute coordinates within
    // kClientWidth by kClientHeight, and nothing here moves them if the window is resized.
    setFixedSize(kClientWidth, kClientHeight);
    // A pixel size rather than a point size keeps the 11-pixel text the same height whatever the
    // screen's DPI setting.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    // Header and footer
    pnlHeader = panel(this, "pnlHeader", 0, 0, kClientWidth, kHeaderHeight);
    pnlHeader->setFrameShape(QFrame::StyledPanel);
    pnlHeader->setAutoFillBackground(true);
    imgHeader = label(pnlHeader, "imgHeader", "", 0, 0, kClientWidth, kHeaderHeight);
    // The header picture is made but hidden, so the styled panel's own background shows behind the
    // step's two captions.
    imgHeader->hide();
    lblStepUp = label(pnlHeader, "lblStepUp", "", 14, 6, 465, 18);
    {
        QFont font = lblStepUp->font();
        font.setBold(true);
        font.setPixelSize(13);
        lblStepUp->setFont(font);
    }
    // Word wrap with top alignment lets the step's description run to two lines inside its
    // 36-pixel-high box, starting right under the bold title.
    lblStepDown = label(pnlHeader, "lblStepDown", "", 14, 22, 465, 36);
    lblStepDown->setWordWrap(true);
    lblStepDown->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Its top is kClientHeight - kFooterHeight, so the footer's bottom edge meets the window's
    // bottom edge.
    pnlFooter = panel(this, "pnlFooter", 0, kClientHeight - kFooterHeight, kClientWidth, kFooterHeight);
    pnlFooter->setFrameShape(QFrame::StyledPanel);
    // The ? and About labels act as links: their clicks reach Label25Click and Label48Click
    // through eventFilter, which BindControls installs on them.
    Label25 = linkLabel(pnlFooter, "Label25", "?", 16, 14, true);
    Label48 = linkLabel(pnlFooter, "Label48", "About", 34, 14, true);
    // About is hidden, but FitTexts still sizes it and keeps it clear of the ? link.
    Label48->hide();
    btnPrev = button(pnlFooter, "btnPrev", "<< Back", 400, 9, 85);
    btnPrev->setEnabled(false);
    btnNext = button(pnlFooter, "btnNext", "Next >>", 495, 9, 85);
    setTag(btnNext, -1);

    // The steps' pages between header and footer, in the order they are made (the order of the
    // window's children); the preview panel is made last, on the source step's page, and
    // ShowStep moves it between that page and the progress step's.
    auto* source = new SourcePage(this);
    auto* device = new DevicePage(this);
    auto* custom = new CustomPage(this);
    auto* output = new OutputPage(this);
    auto* progress = new ProgressPage(this);
    // ilPlay is filled before the preview panel is made, because PreviewPanel takes it at
    // construction and SetPlayButtonImage later indexes it.
    ilPlay = PlayButtonPictures();
    auto* preview = new PreviewPanel(source, ilPlay);
    // Only after this call do pnlStep1 and the other page fields point at the pages; all later
    // code in this file reaches the controls through those fields.
    BindPages(*source, *device, *custom, *output, *progress, *preview);

    // Components without a window
    StartTimer = new QTimer(this);
    // Single-shot: each start fires StartTimerTimer once, 50 ms later, rather than repeatedly.
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setSingleShot(true);
    StartTimer->setInterval(50);
    // PlayTimer repeats every 200 ms while it runs, calling OnPlayTimer each time.
    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    PlayTimer->setInterval(200);
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // The open dialog accepts only an existing file, filtered to *.xml, and uses Qt's own dialog
    // instead of the platform's; the xml suffix is added to a typed name that has none.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setDefaultSuffix(QStringLiteral("xml"));
    OpenDialog1->setNameFilter(QStringLiteral("Preset file (*.xml)"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
}

// Each page is the panel of its step; the preview's is the panel it moves between steps.
WizardPages TfrmMain::Pages() const
{
    // Must not be called before BindPages has set these fields, since each cast assumes the field
    // holds the page type BindPages stored there.
    return {*static_cast<SourcePage*>(pnlStep1),   *static_cast<DevicePage*>(pnlStep31),
            *static_cast<CustomPage*>(pnlStep32),  *static_cast<OutputPage*>(pnlStep4),
            *static_cast<ProgressPage*>(pnlStep5), *static_cast<PreviewPanel*>(ZEZPanel1)};
}

// Copies each page's control pointers into the window's fields of the same names, so handlers in
// the other files reach the controls directly. Names stay as the pages give them, so the source
// page's Label2, Label3, Label7 and Label8 are the ones ApplySingleDeviceLayout relabels and
// moves.
void TfrmMain::BindPages(SourcePage& source, DevicePage& device, CustomPage& custom, OutputPage& output,
                         ProgressPage& progress, PreviewPanel& preview)
{
    pnlStep1 = &source;
    Label59 = source.Label59;
    txtSourcePath = source.txtSourcePath;
    btnBrowse = source.btnBrowse;
    Label4 = source.Label4;
    Label2 = source.Label2;
    lblVideoSize = source.lblVideoSize;
    Label3 = source.Label3;
    lblVideoFrameRate = source.lblVideoFrameRate;
    Label1 = source.Label1;
    lblVideoDuration = source.lblVideoDuration;
    Label5 = source.Label5;
    Label6 = source.Label6;
    lblAudioBitRate = source.lblAudioBitRate;
    Label7 = source.Label7;
    lblAudioChannels = source.lblAudioChannels;
    Label8 = source.Label8;
    lblAudioFrequency = source.lblAudioFrequency;
    Label9 = source.Label9;
    lblAudioDuration = source.lblAudioDuration;
    Label10 = source.Label10;
    cmbLanguage = source.cmbLanguage;
    Label35 = source.Label35;
    cmbSubtitles = source.cmbSubtitles;
    Label20 = source.Label20;
    pnlStep31 = &device;
    spDevicePanel = device.spDevicePanel;
    spDeviceTreeView = device.spDeviceTreeView;
    spSkinScrollBar2 = device.spSkinScrollBar2;
    ImagePanel = device.ImagePanel;
    DeviceImage = device.DeviceImage;
    DeviceName = device.DeviceName;
    Categories = device.Categories;
    CategoriesDescription = device.CategoriesDescription;
    Description = device.Description;
    spParamGroupBox = device.spParamGroupBox;
    Label41 = device.Label41;
    cmbQuality = device.cmbQuality;
    Label19 = device.Label19;
    cmbDestinationDrive = device.cmbDestinationDrive;
    Label42 = device.Label42;
    cmbFileSize1 = device.cmbFileSize1;
    udFileSize1 = device.udFileSize1;
    Label43 = device.Label43;
    AdvancedMode = device.AdvancedMode;
    pnlStep32 = &custom;
    Label16 = custom.Label16;
    cmbVideoPreset = custom.cmbVideoPreset;
    btnPresetAdvanced = custom.btnPresetAdvanced;
    btnLoadPreset = custom.btnLoadPreset;
    btnSavePreset = custom.btnSavePreset;
    btnDeletePreset = custom.btnDeletePreset;
    Label36 = custom.Label36;
    cmbVideoCodec = custom.cmbVideoCodec;
    Label50 = custom.Label50;
    cmbAdvFilesCount = custom.cmbAdvFilesCount;
    Label51 = custom.Label51;
    udFileSize2 = custom.udFileSize2;
    Label23 = custom.Label23;
    Label18 = custom.Label18;
    cmbVideoCodecType = custom.cmbVideoCodecType;
    Label54 = custom.Label54;
    udVideoBitrate = custom.udVideoBitrate;
    Label17 = custom.Label17;
    cmbFrameRate = custom.cmbFrameRate;
    Label14 = custom.Label14;
    cmbFrameSize = custom.cmbFrameSize;
    Label55 = custom.Label55;
    Label15 = custom.Label15;
    cmbAudioFormat = custom.cmbAudioFormat;
    Label24 = custom.Label24;
    cmbAudioBitrate = custom.cmbAudioBitrate;
    Label21 = custom.Label21;
    cmbAudioFrequency = custom.cmbAudioFrequency;
    Label22 = custom.Label22;
    cmbAudioChannels = custom.cmbAudioChannels;
    SimpleMode = custom.SimpleMode;
    pnlStep4 = &output;
    lFileLocation = output.lFileLocation;
    cmbFileLocation = output.cmbFileLocation;
    lFileName = output.lFileName;
    txtFileName = output.txtFileName;
    txtExtension = output.txtExtension;
    Label56 = output.Label56;
    pnlSummaryList = output.pnlSummaryList;
    spSkinHeaderControlSummaryList = output.spSkinHeaderControlSummaryList;
    lvSummary = output.lvSummary;
    pnlStep5 = &progress;
    Label26 = progress.Label26;
    Label38 = progress.Label38;
    lblTask = progress.lblTask;
    Label34 = progress.Label34;
    lblFilesCount = progress.lblFilesCount;
    Label27 = progress.Label27;
    lblElapsed = progress.lblElapsed;
    Label28 = progress.Label28;
    lblRemaining = progress.lblRemaining;
    Label29 = progress.Label29;
    lblComplete = progress.lblComplete;
    slProgress = progress.slProgress;
    Label57 = progress.Label57;
    ZEZLabel2 = progress.ZEZLabel2;
    ZEZLabel1 = progress.ZEZLabel1;
    ZEZLabel3 = progress.ZEZLabel3;
    chShutdownAfterCompleteCheckBox = progress.chShutdownAfterCompleteCheckBox;
    lbShutdownAfterCompleteLabel = progress.lbShutdownAfterCompleteLabel;
    Label33 = progress.Label33;
    lblConvertionFileName = progress.lblConvertionFileName;
    chPreview = progress.chPreview;
    Label47 = progress.Label47;
    ZEZPanel1 = &preview;
    Shape1 = preview.Shape1;
    pnlPlayControls = preview.pnlPlayControls;
    slPlayFile = preview.slPlayFile;
    btnPlay = preview.btnPlay;
    btnBeginSelectionToCursor = preview.btnBeginSelectionToCursor;
    btnEndSelectionToCursor = preview.btnEndSelectionToCursor;
    btnBeginSelection = preview.btnBeginSelection;
    btnEndSelection = preview.btnEndSelection;
    btnPlaySelection = preview.btnPlaySelection;
    btnSelectAll = preview.btnSelectAll;
    lblFilePlayTime = preview.lblFilePlayTime;
}

// Lays out every page's text for the current language. Each label takes the width its text needs,
// and the fields beside it start after it. RestoreDesign runs before any measurement.
void TfrmMain::FitTexts()
{
    using TextFit::FitColumn;
    using TextFit::FitLabel;
    using TextFit::FitRow;
    TextFit::RestoreDesign(this);
    auto q = [](const std::string& text) { return QString::fromStdString(text); };

    for (QLabel* l : {Label25, Label48}) FitLabel(l);
    // Keeps About at least 4 pixels right of the ? link. With ? at x 16 and 12 pixels wide, About
    // may not start left of 32, so its design x of 34 stands; at 20 pixels wide the floor becomes
    // 40 and About moves there.
    Label48->move(std::max(Label48->x(), Label25->x() + Label25->width() + 4), Label48->y());
    // Next says Next, Convert or Stop as the steps go on: it is as wide as the widest of them.
    TextFit::FitButtonsFromRight({{btnPrev, {}}, {btnNext, {q(Texts[FIds17]), q(Texts[FIds18]), q(Texts[FIds20])}}},
                                 10);

    // Source step
    FitRow({Label59, txtSourcePath, btnBrowse}, btnBrowse->x() + btnBrowse->width());
    // These two labels have no field paired with them in the column below, so they only take their
    // text's width.
    for (QLabel* l : {Label4, Label5}) FitLabel(l);
    // One column for the source's facts and for its language and subtitle choices: every field
    // starts after the widest of the nine labels.
    FitColumn({{Label2, lblVideoSize},
               {Label3, lblVideoFrameRate},
               {Label1, lblVideoDuration},
               {Label6, lblAudioBitRate},
               {Label7, lblAudioChannels},
               {Label8, lblAudioFrequency},
               {Label9, lblAudioDuration},
               {Label10, cmbLanguage},
               {Label35, cmbSubtitles}});

    // Parameters step. The device tree widens into the gap before the device's picture as far
    // as its widest category needs, in bold beside the scroll bar.
    QStringList categories;
    for (int k = 0; k < devicecatalogue::kCategoryCount; ++k)
        categories << q(Text(devicecatalogue::kCategoryTextBase + k));
    // The growth is the tree's shortfall, clamped between 0 and the room left before the picture.
    // A tree that needs 220 pixels but is 180 wide, with 30 pixels of room, grows by 30; a tree
    // already wide enough grows by 0. The inner max keeps the upper bound at 0 or above, which
    // std::clamp requires.
    const int treeGrowth = std::clamp(
        devicetree::WidthForCategories(spDeviceTreeView, categories) - spDeviceTreeView->width(), 0,
        std::max(0, ImagePanel->x() - TextFitLayout::LabelGap - (spDevicePanel->x() + spDevicePanel->width())));
    // Panel and tree grow by the same amount, so the tree keeps its place inside the panel.
    TextFit::GrowTo(spDevicePanel, spDevicePanel->width() + treeGrowth);
    TextFit::GrowTo(spDeviceTreeView, spDeviceTreeView->width() + treeGrowth);
    FitLabel(Label41);
    // Label42 appears twice so that the size combo and the size spin box both start after the same
    // label, at the column's left edge.
    FitColumn({{Label19, cmbDestinationDrive}, {Label42, cmbFileSize1}, {Label42, udFileSize1}});
    // The label after the spin box moves right only when the spin box, plus the gap, now reaches
    // past it; it never moves left of its design position.
    Label43->move(std::max(Label43->x(), udFileSize1->x() + udFileSize1->width() + TextFitLayout::LabelGap),
                  Label43->y());
    FitLabel(AdvancedMode);
    FitColumn({{Label16, cmbVideoPreset},
               {Label36, cmbVideoCodec},
               {Label18, cmbVideoCodecType},
               {Label54, udVideoBitrate},
               {Label17, cmbFrameRate},
               {Label14, cmbFrameSize}});
    // The preset row and the row of load, save and delete buttons both end at the advanced-preset
    // button's right edge, so the two rows line up on the right.
    FitRow({Label16, cmbVideoPreset, btnPresetAdvanced}, btnPresetAdvanced->x() + btnPresetAdvanced->width());
    FitRow({btnLoadPreset, btnSavePreset, btnDeletePreset}, btnPresetAdvanced->x() + btnPresetAdvanced->width());
    // The file type and the count are read whole: the size box gives up room first.
    for (QComboBox* whole : {cmbVideoCodec, cmbAdvFilesCount}) TextFit::KeepEntriesWhole(whole);
    FitRow({Label36, cmbVideoCodec, Label50, cmbAdvFilesCount, Label51, udFileSize2},
           udFileSize2->x() + udFileSize2->width());
    FitColumn({{Label15, cmbAudioFormat},
               {Label24, cmbAudioBitrate},
               {Label21, cmbAudioFrequency},
               {Label22, cmbAudioChannels}});
    // Labels with no paired field, fitted to their text alone.
    for (QLabel* l : {Label23, Label55, SimpleMode}) FitLabel(l);

    // Destination step
    FitColumn({{lFileLocation, cmbFileLocation}, {lFileName, txtFileName}});

    // Progress step: the shutdown box's text wraps rather than reach the preview box.
    FitLabel(Label26);
    // The seven progress rows share one column, including the ZEZLabel1 and ZEZLabel3 pair.
    FitColumn({{Label38, lblTask},
               {Label34, lblFilesCount},
               {Label27, lblElapsed},
               {Label28, lblRemaining},
               {Label29, lblComplete},
               {Label57, ZEZLabel2},
               {ZEZLabel1, ZEZLabel3}});
    // The wrap limit is the preview check box's x minus LabelGap: with the box at x 300, the text
    // must end before 300 less that gap.
    TextFit::FitWrapping(lbShutdownAfterCompleteLabel, chPreview->x() - TextFitLayout::LabelGap);
    FitLabel(Label47);
}

// Stores the member function that a click on Next will call; a null value makes Next do nothing.
void TfrmMain::SetNextHandler(void (TfrmMain::*handler)()) { FNextHandler = handler; }

void TfrmMain::BindControls()
{
    // The handler is read at click time, not at connect time, so whatever SetNextHandler stored
    // last is the one that runs; a null handler is skipped.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (const auto handler = FNextHandler) std::invoke(handler, this);
    });
    connect(btnPrev, &QPushButton::clicked, this, &TfrmMain::btnPrevClick);

    // Source step
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmMain::btnBrowseClick);
    // Combo boxes use activated, which fires only on a user's choice, so filling or setting a box
    // from code does not run its handler; spin boxes use valueChanged, which also fires when code
    // calls setValue.
    connect(cmbLanguage, &QComboBox::activated, this, &TfrmMain::cmbLanguageClick);
    connect(cmbSubtitles, &QComboBox::activated, this, &TfrmMain::cmbSubtitlesClick);

    // Simple mode
    connect(spDeviceTreeView, &QTreeWidget::itemClicked, this, &TfrmMain::spDeviceTreeViewClick);
    // itemExpanded is emitted after the item has opened, so spDeviceTreeViewExpanding cannot
    // prevent the expansion.
    connect(spDeviceTreeView, &QTreeWidget::itemExpanded, this, &TfrmMain::spDeviceTreeViewExpanding);
    connect(cmbQuality, &QComboBox::activated, this, &TfrmMain::cmbQualityClick);
    connect(cmbDestinationDrive, &QComboBox::activated, this, &TfrmMain::cmbDestinationDriveClick);
    connect(cmbFileSize1, &QComboBox::activated, this, &TfrmMain::cmbFileSize1Click);
    connect(udFileSize1, &QSpinBox::valueChanged, this, &TfrmMain::udFileSize1Change);

    // Custom mode
    connect(cmbVideoPreset, &QComboBox::activated, this, &TfrmMain::cmbVideoPresetClick);
    connect(btnPresetAdvanced, &QPushButton::clicked, this, &TfrmMain::btnPresetAdvancedClick);
    connect(btnLoadPreset, &QPushButton::clicked, this, &TfrmMain::btnLoadPresetClick);
    connect(btnSavePreset, &QPushButton::clicked, this, &TfrmMain::btnSavePresetClick);
    connect(btnDeletePreset, &QPushButton::clicked, this, &TfrmMain::btnDeletePresetClick);
    connect(cmbVideoCodec, &QComboBox::activated, this, &TfrmMain::cmbVideoCodecClick);
    connect(cmbAdvFilesCount, &QComboBox::activated, this, &TfrmMain::cmbAdvFilesCountClick);
    connect(udFileSize2, &QSpinBox::valueChanged, this, &TfrmMain::udFileSize2Change);
    connect(cmbVideoCodecType, &QComboBox::activated, this, &TfrmMain::cmbVideoCodecTypeClick);
    connect(udVideoBitrate, &QSpinBox::valueChanged, this, &TfrmMain::udVideoBitrateChange);
    connect(cmbFrameRate, &QComboBox::activated, this, &TfrmMain::cmbFrameRateClick);
    connect(cmbFrameSize, &QComboBox::activated, this, &TfrmMain::cmbFrameSizeClick);
    connect(cmbAudioFormat, &QComboBox::activated, this, &TfrmMain::cmbAudioFormatClick);
    connect(cmbAudioBitrate, &QComboBox::activated, this, &TfrmMain::cmbAudioBitrateClick);
    connect(cmbAudioFrequency, &QComboBox::activated, this, &TfrmMain::cmbAudioFrequencyClick);
    connect(cmbAudioChannels, &QComboBox::activated, this, &TfrmMain::cmbAudioChannelsClick);

    // Destination and summary
    connect(cmbFileLocation, &QComboBox::activated, this, &TfrmMain::cmbFileLocationClick);
    // currentItemChanged can pass a null item, for example when the list is cleared;
    // lvSummarySelectItem receives it unchanged.
    connect(lvSummary, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { lvSummarySelectItem(item); });

    // Preview
    connect(btnPlay, &QToolButton::clicked, this, &TfrmMain::btnPlayClick);
    connect(btnBeginSelectionToCursor, &QToolButton::clicked, this, &TfrmMain::btnBeginSelectionToCursorClick);
    connect(btnEndSelectionToCursor, &QToolButton::clicked, this, &TfrmMain::btnEndSelectionToCursorClick);
    connect(btnBeginSelection, &QToolButton::clicked, this, &TfrmMain::btnBeginSelectionClick);
    connect(btnEndSelection, &QToolButton::clicked, this, &TfrmMain::btnEndSelectionClick);
    connect(btnPlaySelection, &QToolButton::clicked, this, &TfrmMain::btnPlaySelectionClick);
    connect(btnSelectAll, &QToolButton::clicked, this, &TfrmMain::btnSelectAllClick);
    // The time line's events arrive through callback members assigned here, not through connect.
    slPlayFile->OnChange = [this] { slPlayFileChange(); };
    slPlayFile->OnChangeSelection = [this](int index) { slPlayFileChangeSelection(index); };
    // The result of slPlayFileChangingSelection is handed back to the time line, with the proposed
    // begin, end and fade lengths passed through unchanged.
    slPlayFile->OnChangingSelection = [this](int index, qorvel::controls::TQorvelTLSelChanging type, int begin, int end,
                                             int fadeIn, int fadeOut) {
        return slPlayFileChangingSelection(index, type, begin, end, fadeIn, fadeOut);
    };
    slPlayFile->OnStartDragButton = [this] { slPlayFileStartDragButton(); };
    slPlayFile->OnMouseDown = [this](int x, int y) { slPlayFileMouseDown(x, y); };
    slPlayFile->OnMouseMove = [this](int x, int y) { slPlayFileMouseMove(x, y); };
    slPlayFile->OnMouseUp = [this](int x, int y) { slPlayFileMouseUp(x, y); };

    // Timers
    connect(StartTimer, &QTimer::timeout, this, &TfrmMain::StartTimerTimer);
    connect(PlayTimer, &QTimer::timeout, this, &TfrmMain::OnPlayTimer);

    // Labels that act as links, and the device tree's keys, arrive through eventFilter.
    for (QObject* o : std::initializer_list<QObject*>{Label25, Label48, AdvancedMode, SimpleMode, spDeviceTreeView})
        o->installEventFilter(this);
}

// Handles the link labels, the mode labels and the device tree's keys. Returning true stops the
// event here; otherwise it goes on to the watched object.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A click counts on release of the left button, and only if the pointer is still inside an
    // enabled widget, so pressing and then dragging off before releasing does nothing.
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isEnabled() &&
            widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (watched == Label25) {
                Label25Click();
                return true;
            }
            if (watched == Label48) {
                Label48Click();
                return true;
            }
            // Both mode labels go to the same handler, which receives the label so it can tell
            // them apart.
            if (watched == AdvancedMode || watched == SimpleMode) {
                btnParametersModeClick(watched);
                return true;
            }
        }
    }
    // Enter and leave are passed to the handlers but not consumed, so they also reach the labels.
    if (type == QEvent::Enter) {
        if (watched == AdvancedMode) AdvancedModeMouseEnter();
        if (watched == SimpleMode) SimpleModeMouseEnter();
    } else if (type == QEvent::Leave) {
        if (watched == AdvancedMode) AdvancedModeMouseLeave();
        if (watched == SimpleMode) SimpleModeMouseLeave();
    }
    // Key events on the tree are consumed only when the matching handler returns true; otherwise
    // the tree handles the key itself.
    if (watched == spDeviceTreeView && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (type == QEvent::KeyPress ? spDeviceTreeViewKeyDown(key) : spDeviceTreeViewKeyUp(key)) return true;
    }
    // QWidget's default filter returns false, letting the event through.
    return QWidget::eventFilter(watched, event);
}

// Shows the picture at index in ilPlay when there is one. Otherwise it falls back to text: index 1
// shows a double vertical bar, and any other index shows a play triangle. With an empty list,
// index 0 gives the triangle.
void TfrmMain::SetPlayButtonImage(int index)
{
    if (index >= 0 && index < ilPlay.size()) {
        btnPlay->setIcon(QIcon(ilPlay[index]));
        // Clearing the text stops a glyph left over from the fallback from showing beside the
        // icon.
        btnPlay->setText({});
    } else {
        btnPlay->setText(QString::fromUtf8(index == 1 ? "\u2016" : "\u25B6"));
    }
}
