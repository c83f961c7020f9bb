// The main window's controls: every control with its name, place, design-time settings and the
// binding of its signals to the window's handlers. The object names are the keys under which
// the language file translates the controls.
#include "wizard/TfrmMain.h"

#include "app/TSkinData.h"
#include "app/TextFit.h"
#include "app/TextFitLayout.h"
#include "controls/TNCTMultyTrim.h"
#include "wizard/StepControls.h"
#include "wizard/preview/PlayButtonPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

using namespace StepControls;

void TfrmMain::CreateControls()
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    // Header and footer
    pnlHeader = panel(this, "pnlHeader", 0, 0, kClientWidth, kHeaderHeight);
    pnlHeader->setFrameShape(QFrame::StyledPanel);
    pnlHeader->setAutoFillBackground(true);
    imgHeader = label(pnlHeader, "imgHeader", "", 0, 0, kClientWidth, kHeaderHeight);
    imgHeader->hide();
    lblStepUp = label(pnlHeader, "lblStepUp", "", 14, 6, 465, 18);
    {
        QFont font = lblStepUp->font();
        font.setBold(true);
        font.setPixelSize(13);
        lblStepUp->setFont(font);
    }
    lblStepDown = label(pnlHeader, "lblStepDown", "", 14, 22, 465, 36);
    lblStepDown->setWordWrap(true);
    lblStepDown->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pnlFooter = panel(this, "pnlFooter", 0, kClientHeight - kFooterHeight, kClientWidth, kFooterHeight);
    pnlFooter->setFrameShape(QFrame::StyledPanel);
    Label25 = linkLabel(pnlFooter, "Label25", "?", 16, 14, true);
    Label48 = linkLabel(pnlFooter, "Label48", "About", 34, 14, true);
    Label48->hide();
    btnPrev = button(pnlFooter, "btnPrev", "<< Back", 400, 9, 85);
    btnPrev->setEnabled(false);
    btnNext = button(pnlFooter, "btnNext", "Next >>", 495, 9, 85);
    setTag(btnNext, -1);

    // Step panels between header and footer; exactly one is visible at a time.
    auto stepPanel = [this](const char* name) {
        QFrame* p = panel(this, name, 0, kHeaderHeight, kClientWidth, kStepHeight);
        p->hide();
        return p;
    };

    // Source step
    pnlStep1 = stepPanel("pnlStep1");
    Label59 = label(pnlStep1, "Label59", "Source", 14, 18);
    txtSourcePath = edit(pnlStep1, "txtSourcePath", 60, 14, 160);
    txtSourcePath->setReadOnly(true);
    // A long path reads from its start, as in the other edit boxes of the program; the whole
    // path, or the hint shown while there is none, is the tool tip.
    connect(txtSourcePath, &QLineEdit::textChanged, txtSourcePath, [this] {
        if (!txtSourcePath->hasFocus()) txtSourcePath->setCursorPosition(0);
        txtSourcePath->setToolTip(txtSourcePath->text().isEmpty() ? txtSourcePath->placeholderText()
                                                                  : txtSourcePath->text());
    });
    btnBrowse = button(pnlStep1, "btnBrowse", "Browse ...", 224, 12, 80, 23);
    btnBrowse->setToolTip(QStringLiteral("Source movie file path"));
    Label4 = boldLabel(pnlStep1, "Label4", "Video parameters:", 14, 48);
    Label2 = label(pnlStep1, "Label2", "Size:", 24, 66);
    lblVideoSize = label(pnlStep1, "lblVideoSize", "--", 100, 66, 200, 14);
    Label3 = label(pnlStep1, "Label3", "Frame rate:", 24, 84);
    lblVideoFrameRate = label(pnlStep1, "lblVideoFrameRate", "--", 100, 84, 200, 14);
    Label1 = label(pnlStep1, "Label1", "Duration:", 24, 102);
    lblVideoDuration = label(pnlStep1, "lblVideoDuration", "--", 100, 102, 200, 14);
    Label5 = boldLabel(pnlStep1, "Label5", "Audio parameters:", 14, 126);
    Label6 = label(pnlStep1, "Label6", "Bit rate:", 24, 144);
    lblAudioBitRate = label(pnlStep1, "lblAudioBitRate", "--", 100, 144, 200, 14);
    Label7 = label(pnlStep1, "Label7", "Channels:", 24, 162);
    lblAudioChannels = label(pnlStep1, "lblAudioChannels", "--", 100, 162, 200, 14);
    Label8 = label(pnlStep1, "Label8", "Frequency:", 24, 180);
    lblAudioFrequency = label(pnlStep1, "lblAudioFrequency", "--", 100, 180, 200, 14);
    Label9 = label(pnlStep1, "Label9", "Duration:", 24, 198);
    lblAudioDuration = label(pnlStep1, "lblAudioDuration", "--", 100, 198, 200, 14);
    Label10 = label(pnlStep1, "Label10", "Audio track", 14, 230);
    cmbLanguage = combo(pnlStep1, "cmbLanguage", 100, 226, 200);
    Label35 = label(pnlStep1, "Label35", "Subtitle", 14, 258);
    cmbSubtitles = combo(pnlStep1, "cmbSubtitles", 100, 254, 200);
    Label20 = label(pnlStep1, "Label20", "", 14, 277, 300, 54);
    Label20->setWordWrap(true);
    Label20->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label20->hide();

    // Parameters step, simple mode
    pnlStep31 = stepPanel("pnlStep31");
    spDevicePanel = panel(pnlStep31, "spDevicePanel", 14, 8, 270, 318);
    spDevicePanel->setFrameShape(QFrame::StyledPanel);
    spDeviceTreeView = place(new QTreeWidget(spDevicePanel), "spDeviceTreeView", 1, 1, 268, 316);
    spDeviceTreeView->setHeaderHidden(true);
    spDeviceTreeView->setColumnCount(1);
    spDeviceTreeView->setFrameShape(QFrame::NoFrame);
    spDeviceTreeView->setIconSize(QSize(16, 16));
    spSkinScrollBar2 = place(new QScrollBar(Qt::Vertical, spDevicePanel), "spSkinScrollBar2", 252, 1, 17, 316);
    spSkinScrollBar2->hide();
    ImagePanel = panel(pnlStep31, "ImagePanel", 300, 8, 74, 74);
    ImagePanel->setFrameShape(QFrame::StyledPanel);
    DeviceImage = label(ImagePanel, "DeviceImage", "", 0, 0, 74, 74);
    DeviceImage->setAlignment(Qt::AlignCenter);
    DeviceName = boldLabel(pnlStep31, "DeviceName", "", 384, 10);
    DeviceName->resize(196, 16);
    Categories = label(pnlStep31, "Categories", "", 384, 30, 196, 14);
    CategoriesDescription = label(pnlStep31, "CategoriesDescription", "", 384, 46, 196, 36);
    CategoriesDescription->setWordWrap(true);
    CategoriesDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Description = label(pnlStep31, "Description", "", 300, 88, 280, 74);
    Description->setWordWrap(true);
    Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    spParamGroupBox = place(new QGroupBox(QStringLiteral("Conversion parameters:"), pnlStep31), "spParamGroupBox", 300,
                            166, 280, 120);
    Label41 = label(spParamGroupBox, "Label41", "Convert with:", 10, 28);
    cmbQuality = combo(spParamGroupBox, "cmbQuality", 100, 24, 170,
                       {"Best quality", "Normal quality/Medium speed", "Maximal speed"});
    Label19 = label(spParamGroupBox, "Label19", "Write onto:", 10, 56);
    cmbDestinationDrive = combo(spParamGroupBox, "cmbDestinationDrive", 100, 52, 170);
    Label42 = label(spParamGroupBox, "Label42", "With capacity:", 10, 84);
    cmbFileSize1 = combo(spParamGroupBox, "cmbFileSize1", 100, 80, 170);
    udFileSize1 = spin(spParamGroupBox, "udFileSize1", 100, 80, 120, 999999);
    udFileSize1->hide();
    Label43 = label(spParamGroupBox, "Label43", "MB", 226, 84);
    Label43->hide();
    AdvancedMode = linkLabel(pnlStep31, "AdvancedMode", "Switch to custom mode", 300, 300, false);
    setTag(AdvancedMode, 0);

    // Parameters step, custom mode
    pnlStep32 = stepPanel("pnlStep32");
    Label16 = label(pnlStep32, "Label16", "Video preset", 14, 16);
    cmbVideoPreset = combo(pnlStep32, "cmbVideoPreset", 110, 12, 360);
    btnPresetAdvanced = button(pnlStep32, "btnPresetAdvanced", "Advanced ...", 480, 10, 100);
    setTag(btnPresetAdvanced, -1);
    btnLoadPreset = button(pnlStep32, "btnLoadPreset", "Load preset ...", 110, 40, 116);
    btnSavePreset = button(pnlStep32, "btnSavePreset", "Save preset as ...", 232, 40, 116);
    btnDeletePreset = button(pnlStep32, "btnDeletePreset", "Delete preset ...", 354, 40, 116);
    for (QPushButton* b : {btnLoadPreset, btnSavePreset, btnDeletePreset}) setTag(b, 1);
    Label36 = label(pnlStep32, "Label36", "File type", 14, 80);
    cmbVideoCodec = combo(pnlStep32, "cmbVideoCodec", 110, 76, 120);
    Label50 = label(pnlStep32, "Label50", "Count", 242, 80);
    cmbAdvFilesCount = combo(pnlStep32, "cmbAdvFilesCount", 280, 76, 100, {"1 video file", "2 video files"});
    Label51 = label(pnlStep32, "Label51", "Size (MB each)", 392, 80);
    udFileSize2 = spin(pnlStep32, "udFileSize2", 490, 76, 90, 8000);
    udFileSize2->setMinimum(1), udFileSize2->setValue(700);
    Label23 = boldLabel(pnlStep32, "Label23", "Output video parameters", 14, 116);
    Label18 = label(pnlStep32, "Label18", "Format", 14, 142);
    cmbVideoCodecType = combo(pnlStep32, "cmbVideoCodecType", 110, 138, 170, {"MPEG-4"});
    cmbVideoCodecType->setCurrentIndex(0);
    Label54 = label(pnlStep32, "Label54", "Bit rate (kbps)", 14, 170);
    udVideoBitrate = spin(pnlStep32, "udVideoBitrate", 110, 166, 170, 8000);
    udVideoBitrate->setMinimum(1), udVideoBitrate->setValue(700);
    Label17 = label(pnlStep32, "Label17", "Frame rate", 14, 198);
    cmbFrameRate = combo(pnlStep32, "cmbFrameRate", 110, 194, 170,
                         {"10", "12", "15", "20", "23.976", "24", "25", "29.97", "30", "Original"});
    Label14 = label(pnlStep32, "Label14", "Frame size", 14, 226);
    cmbFrameSize = combo(pnlStep32, "cmbFrameSize", 110, 222, 170);
    Label55 = boldLabel(pnlStep32, "Label55", "Output audio parameters", 300, 116);
    Label15 = label(pnlStep32, "Label15", "Format", 300, 142);
    cmbAudioFormat = combo(pnlStep32, "cmbAudioFormat", 400, 138, 180);
    Label24 = label(pnlStep32, "Label24", "Bit rate (kbps)", 300, 170);
    cmbAudioBitrate = combo(pnlStep32, "cmbAudioBitrate", 400, 166, 180);
    Label21 = label(pnlStep32, "Label21", "Frequency", 300, 198);
    cmbAudioFrequency = combo(pnlStep32, "cmbAudioFrequency", 400, 194, 180, {"48000 Hz", "44100 Hz", "32000 Hz"});
    Label22 = label(pnlStep32, "Label22", "Channels", 300, 226);
    cmbAudioChannels = combo(pnlStep32, "cmbAudioChannels", 400, 222, 180, {"Mono", "Stereo"});
    SimpleMode = linkLabel(pnlStep32, "SimpleMode", "Switch to simple mode", 14, 300, false);
    setTag(SimpleMode, 1);

    // Destination and summary step
    pnlStep4 = stepPanel("pnlStep4");
    lFileLocation = label(pnlStep4, "lFileLocation", "Path", 14, 18);
    // Its tool tip is the chosen folder's whole path, which says more than the entry.
    cmbFileLocation = place(new QComboBox(pnlStep4), "cmbFileLocation", 100, 14, 300, 21);
    cmbFileLocation->setMaxVisibleItems(9);
    cmbFileLocation->setIconSize(QSize(16, 16));
    lFileName = label(pnlStep4, "lFileName", "File name", 14, 46);
    txtFileName = edit(pnlStep4, "txtFileName", 100, 42, 250);
    txtFileName->setText(QStringLiteral("Movie"));
    txtFileName->setMaxLength(50);
    txtExtension = edit(pnlStep4, "txtExtension", 352, 42, 48);
    txtExtension->setText(QStringLiteral(".avi"));
    txtExtension->setReadOnly(true);
    txtExtension->setEnabled(false);
    Label56 = label(pnlStep4, "Label56",
                    "Below you can see the summary information for the source DVD movie and resulting file "
                    "parameters:",
                    14, 74, 566, 30);
    Label56->setWordWrap(true);
    pnlSummaryList = panel(pnlStep4, "pnlSummaryList", 14, 106, 562, 220);
    pnlSummaryList->setFrameShape(QFrame::StyledPanel);
    {
        auto* sections = new QStandardItemModel(0, 3, pnlSummaryList);
        sections->setHorizontalHeaderLabels(
            {QStringLiteral("Property"), QStringLiteral("Source dvd movie"), QStringLiteral("Output file")});
        spSkinHeaderControlSummaryList = new QHeaderView(Qt::Horizontal, pnlSummaryList);
        spSkinHeaderControlSummaryList->setModel(sections);
        place(spSkinHeaderControlSummaryList, "spSkinHeaderControlSummaryList", 1, 1, 560, 20);
        for (int i = 0; i < 3; ++i) spSkinHeaderControlSummaryList->resizeSection(i, 186);
        spSkinHeaderControlSummaryList->setSectionsClickable(false);
        spSkinHeaderControlSummaryList->setEnabled(false);
    }
    lvSummary = place(new QTreeWidget(pnlSummaryList), "lvSummary", 1, 21, 560, 198);
    lvSummary->setColumnCount(3);
    lvSummary->setHeaderHidden(true);
    lvSummary->setRootIsDecorated(false);
    lvSummary->setFrameShape(QFrame::NoFrame);
    lvSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < 3; ++i) lvSummary->setColumnWidth(i, 186);

    // Progress step
    pnlStep5 = stepPanel("pnlStep5");
    Label26 = boldLabel(pnlStep5, "Label26", "Converting process status", 14, 12);
    Label38 = label(pnlStep5, "Label38", "Operation:", 14, 40);
    lblTask = label(pnlStep5, "lblTask", "Analyse file structure", 110, 40, 190, 14);
    Label34 = label(pnlStep5, "Label34", "Files count:", 14, 62);
    lblFilesCount = label(pnlStep5, "lblFilesCount", "0", 110, 62, 190, 14);
    Label27 = label(pnlStep5, "Label27", "Elapsed time:", 14, 84);
    lblElapsed = label(pnlStep5, "lblElapsed", "0:00:00", 110, 84, 190, 14);
    Label28 = label(pnlStep5, "Label28", "Remaining time:", 14, 106);
    lblRemaining = label(pnlStep5, "lblRemaining", "0:00:00", 110, 106, 190, 14);
    Label29 = label(pnlStep5, "Label29", "Complete over:", 14, 128);
    lblComplete = label(pnlStep5, "lblComplete", "0 %", 110, 128, 190, 14);
    slProgress = place(new QProgressBar(pnlStep5), "slProgress", 14, 152, 286, 16);
    slProgress->setRange(0, 495);
    slProgress->setValue(0);
    slProgress->setTextVisible(false);
    slProgress->setEnabled(false);
    Label57 = label(pnlStep5, "Label57", "Processed file:", 14, 184);
    ZEZLabel2 = label(pnlStep5, "ZEZLabel2", "", 110, 184, 190, 14);
    ZEZLabel1 = label(pnlStep5, "ZEZLabel1", "Working path:", 14, 206);
    ZEZLabel3 = label(pnlStep5, "ZEZLabel3", "", 110, 206, 190, 14);
    for (QLabel* l : {lblTask, ZEZLabel2, ZEZLabel3}) l->setTextFormat(Qt::PlainText);
    chShutdownAfterCompleteCheckBox =
        place(new QCheckBox(pnlStep5), "chShutdownAfterCompleteCheckBox", 14, 300, 16, 16);
    chShutdownAfterCompleteCheckBox->setToolTip(QStringLiteral("Shutdown PC"));
    lbShutdownAfterCompleteLabel =
        label(pnlStep5, "lbShutdownAfterCompleteLabel", "Shutdown PC after converting complete", 34, 301);
    lbShutdownAfterCompleteLabel->setBuddy(chShutdownAfterCompleteCheckBox);
    Label33 = label(pnlStep5, "Label33", "", 14, 260);
    Label33->hide();
    lblConvertionFileName = label(pnlStep5, "lblConvertionFileName", "", 14, 276);
    lblConvertionFileName->hide();
    chPreview = place(new QCheckBox(pnlStep5), "chPreview", 311, 300, 16, 16);
    Label47 = label(pnlStep5, "Label47", "Preview", 331, 301);
    Label47->setBuddy(chPreview);

    // Preview host; ShowStep moves it between the source and the progress panels.
    ZEZPanel1 = panel(pnlStep1, "ZEZPanel1", 311, 46, 272, 245);
    Shape1 = panel(ZEZPanel1, "Shape1", 7, 3, 258, 194);
    Shape1->setStyleSheet(QStringLiteral("background-color: black;"));
    pnlPlayControls = panel(ZEZPanel1, "pnlPlayControls", 5, 197, 261, 48);
    slPlayFile = place(new qorvel::controls::TNCTMultyTrim(pnlPlayControls), "slPlayFile", 0, 0, 261, 12);
    slPlayFile->SetMaxValue(10);
    slPlayFile->JumpWhenClick = true;
    slPlayFile->MouseSupport = true;
    slPlayFile->MoveZoomAreaByMouse = false;
    slPlayFile->MoveMarkerByMouse = false;
    // A tab stop that a click does not focus, so the wheel leaves the cursor alone.
    slPlayFile->setFocusPolicy(Qt::TabFocus);
    if (SkinData) slPlayFile->setSkinData(&SkinData->GlobalSkinData);
    slPlayFile->setSkinDataName("ZEZMultyTrim");
    btnPlay = playButton(pnlPlayControls, "btnPlay", "Play", 0, 18);
    btnBeginSelectionToCursor =
        playButton(pnlPlayControls, "btnBeginSelectionToCursor", "Set begin selection to cursor [F5]", 26, 18);
    btnEndSelectionToCursor =
        playButton(pnlPlayControls, "btnEndSelectionToCursor", "Set end selection to cursor [F6]", 52, 18);
    btnBeginSelection = playButton(pnlPlayControls, "btnBeginSelection", "Show begin selection [F3]", 78, 18);
    btnEndSelection = playButton(pnlPlayControls, "btnEndSelection", "Show end selection [F4]", 104, 18);
    btnPlaySelection = playButton(pnlPlayControls, "btnPlaySelection", "Play selection", 130, 18);
    btnSelectAll = playButton(pnlPlayControls, "btnSelectAll", "Select all", 156, 18);
    lblFilePlayTime = label(pnlPlayControls, "lblFilePlayTime", "0:00:00.000", 184, 22, 74, 14);
    lblFilePlayTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ilPlay = PlayButtonPictures();
    QToolButton* playButtons[] = {btnPlay,           btnBeginSelectionToCursor, btnEndSelectionToCursor,
                                  btnBeginSelection, btnEndSelection,           btnPlaySelection,
                                  btnSelectAll};
    const int playImages[] = {0, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) {
        playButtons[i]->setIconSize(QSize(16, 16));
        playButtons[i]->setIcon(QIcon(ilPlay[playImages[i]]));
    }

    // Components without a window
    StartTimer = new QTimer(this);
    StartTimer->setObjectName(QStringLiteral("StartTimer"));
    StartTimer->setSingleShot(true);
    StartTimer->setInterval(50);
    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    PlayTimer->setInterval(200);
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setDefaultSuffix(QStringLiteral("xml"));
    OpenDialog1->setNameFilter(QStringLiteral("Preset file (*.xml)"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
}

void TfrmMain::FitTexts()
{
    using TextFit::FitColumn;
    using TextFit::FitLabel;
    using TextFit::FitRow;
    TextFit::RestoreDesign(this);
    auto q = [](const std::string& text) { return QString::fromStdString(text); };

    for (QLabel* l : {Label25, Label48}) FitLabel(l);
    Label48->move(std::max(Label48->x(), Label25->x() + Label25->width() + 4), Label48->y());
    // Next says Next, Convert or Stop as the steps go on: it is as wide as the widest of them.
    TextFit::FitButtonsFromRight({{btnPrev, {}}, {btnNext, {q(Texts[FIds17]), q(Texts[FIds18]), q(Texts[FIds20])}}},
                                 10);

    // Source step
    FitRow({Label59, txtSourcePath, btnBrowse}, btnBrowse->x() + btnBrowse->width());
    for (QLabel* l : {Label4, Label5}) FitLabel(l);
    FitColumn({{Label2, lblVideoSize},
               {Label3, lblVideoFrameRate},
               {Label1, lblVideoDuration},
               {Label6, lblAudioBitRate},
               {Label7, lblAudioChannels},
               {Label8, lblAudioFrequency},
               {Label9, lblAudioDuration},
               {Label10, cmbLanguage},
               {Label35, cmbSubtitles}});

    // Parameters step
    FitColumn({{Label41, cmbQuality}, {Label19, cmbDestinationDrive}, {Label42, cmbFileSize1}, {Label42, udFileSize1}});
    Label43->move(std::max(Label43->x(), udFileSize1->x() + udFileSize1->width() + TextFitLayout::LabelGap),
                  Label43->y());
    FitLabel(AdvancedMode);
    FitColumn({{Label16, cmbVideoPreset},
               {Label36, cmbVideoCodec},
               {Label18, cmbVideoCodecType},
               {Label54, udVideoBitrate},
               {Label17, cmbFrameRate},
               {Label14, cmbFrameSize}});
    FitRow({Label16, cmbVideoPreset, btnPresetAdvanced}, btnPresetAdvanced->x() + btnPresetAdvanced->width());
    FitRow({btnLoadPreset, btnSavePreset, btnDeletePreset}, btnPresetAdvanced->x() + btnPresetAdvanced->width());
    FitRow({Label36, cmbVideoCodec, Label50, cmbAdvFilesCount, Label51, udFileSize2},
           udFileSize2->x() + udFileSize2->width());
    FitColumn({{Label15, cmbAudioFormat},
               {Label24, cmbAudioBitrate},
               {Label21, cmbAudioFrequency},
               {Label22, cmbAudioChannels}});
    for (QLabel* l : {Label23, Label55, SimpleMode}) FitLabel(l);

    // Destination step
    FitColumn({{lFileLocation, cmbFileLocation}, {lFileName, txtFileName}});

    // Progress step: the shutdown box's text wraps rather than reach the preview box.
    FitLabel(Label26);
    FitColumn({{Label38, lblTask},
               {Label34, lblFilesCount},
               {Label27, lblElapsed},
               {Label28, lblRemaining},
               {Label29, lblComplete},
               {Label57, ZEZLabel2},
               {ZEZLabel1, ZEZLabel3}});
    TextFit::FitWrapping(lbShutdownAfterCompleteLabel, chPreview->x() - TextFitLayout::LabelGap);
    FitLabel(Label47);
}

void TfrmMain::SetNextHandler(void (TfrmMain::*handler)()) { FNextHandler = handler; }

void TfrmMain::BindControls()
{
    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (const auto handler = FNextHandler) std::invoke(handler, this);
    });
    connect(btnPrev, &QPushButton::clicked, this, &TfrmMain::btnPrevClick);

    // Source step
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmMain::btnBrowseClick);
    connect(cmbLanguage, &QComboBox::activated, this, &TfrmMain::cmbLanguageClick);
    connect(cmbSubtitles, &QComboBox::activated, this, &TfrmMain::cmbSubtitlesClick);

    // Simple mode
    connect(spDeviceTreeView, &QTreeWidget::itemClicked, this, &TfrmMain::spDeviceTreeViewClick);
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
    slPlayFile->OnChange = [this] { slPlayFileChange(); };
    slPlayFile->OnChangeSelection = [this](int index) { slPlayFileChangeSelection(index); };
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

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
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
            if (watched == AdvancedMode || watched == SimpleMode) {
                btnParametersModeClick(watched);
                return true;
            }
        }
    }
    if (type == QEvent::Enter) {
        if (watched == AdvancedMode) AdvancedModeMouseEnter();
        if (watched == SimpleMode) SimpleModeMouseEnter();
    } else if (type == QEvent::Leave) {
        if (watched == AdvancedMode) AdvancedModeMouseLeave();
        if (watched == SimpleMode) SimpleModeMouseLeave();
    }
    if (watched == spDeviceTreeView && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (type == QEvent::KeyPress ? spDeviceTreeViewKeyDown(key) : spDeviceTreeViewKeyUp(key)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::SetPlayButtonImage(int index)
{
    if (index >= 0 && index < ilPlay.size()) {
        btnPlay->setIcon(QIcon(ilPlay[index]));
        btnPlay->setText({});
    } else {
        btnPlay->setText(QString::fromUtf8(index == 1 ? "\u2016" : "\u25B6"));
    }
}
