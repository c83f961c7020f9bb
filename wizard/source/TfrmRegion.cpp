/*
 * Builds the Qt windows that the DVD region check uses: a notice that compares the drive's and the
 * disc's regions, a window that picks the drive's new region, and message boxes. RegionWindows
 * implements RegionDialogs by opening TfrmRegion or TfrmRegionChange modally over its owner and
 * turning the button pressed into a return value. The QWidget overload of CheckDvdRegion looks up
 * the device that holds the source path. It then hands that device, the current DvdRegionDrive and
 * a RegionWindows to the other overload. All texts pass through TsiLang, and the change window
 * also carries built-in defaults.
 */
#include "wizard/source/TfrmRegion.h"

#include "app/ElidingComboBox.h"
#include "app/MessageDlg.h"
#include "app/TLanguageData.h"
#include "app/TextFit.h"
#include "platform/lang/FormTranslator.h"
#include "platform/shell/DriveInfo.h"
#include "platform/shell/Seam.h"
#include "settings/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialogcontrols;

namespace {

// Entry 0 is region 1; RegionName reads it as region - 1 and regionPanel reads it by row.
const char* const kRegionNames[6] = {"USA, Canada",
                                     "Europe, Japan, Middle East and South Africa",
                                     "South East Asia",
                                     "Australia and South America",
                                     "Russia, Africa and Rest of Asia",
                                     "China"};

// The change window is this program's own: its texts are built in.
const qorvel::lang::BuiltInText kChangeTexts[] = {
    {"TfrmRegionChange.Caption", {"Change the drive's region"}},
    {"lblInfo.Caption", {"Set the DVD drive to region:"}},
    {"IDS_1", {"Changes left: %1. After the last change the drive keeps its region for good."}},
    {"btnYes.Caption", {"Change"}},
    {"btnNo.Caption", {"No"}},
};

// font() hands back a copy, so the bold flag only takes effect once the copy is set back.
void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

// Fills the caller's arrays with six rows, each a check box and a label, so that ShowMarks can
// mark them later. Row r takes index r + 1, so with prefix "DriveRgn" row 2 is named chbDriveRgn3
// and lblDriveRgn3. The boxes are disabled because they only display marks.
QWidget* regionPanel(QWidget* parent, const char* name, const char* prefix, std::array<QCheckBox*, 6>& checks,
                     std::array<QLabel*, 6>& labels)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < 6; ++r) {
        const std::string index = std::to_string(r + 1);
        checks[size_t(r)] = Check(panel, ("chb" + std::string(prefix) + index).c_str(), "");
        checks[size_t(r)]->setEnabled(false);
        labels[size_t(r)] = Label(panel, ("lbl" + std::string(prefix) + index).c_str(), kRegionNames[r]);
        grid->addWidget(checks[size_t(r)], r, 0);
        grid->addWidget(labels[size_t(r)], r, 1);
    }
    grid->setColumnStretch(1, 1);
    return panel;
}

}  // namespace

// Region 3 gives "South East Asia", while 0 or 7 gives an empty name, and then the change window
// lists the bare number.
const char* RegionName(int region) { return region >= 1 && region <= 6 ? kRegionNames[region - 1] : ""; }

TfrmRegion::TfrmRegion(QWidget* owner)
    : QDialog(owner), siLang1("TfrmRegion", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    // The translator and TextFit run last in this constructor, after every widget exists and has
    // its object name.
    PrepareDialog(this, "TfrmRegion", "The Regional Code Notice");

    lblInfo1 = Label(this, "lblInfo1", "The region codes of the DVD disc and your DVD drive do not meet !");
    lblDriveRgn = Label(this, "lblDriveRgn", "Your drive is set to region:");
    lblDriveRegion = Label(this, "lblDriveRegion", "");
    lblDiscRgn = Label(this, "lblDiscRgn", "This disc is intended for region:");
    lblDiscRegion = Label(this, "lblDiscRegion", "");
    setBold(lblDriveRegion, true);
    setBold(lblDiscRegion, true);
    pnlDriveRgn = regionPanel(this, "pnlDriveRgn", "DriveRgn", FDriveChecks, FDriveLabels);
    pnlDiscRgn = regionPanel(this, "pnlDiscRgn", "DiscRgn", FDiscChecks, FDiscLabels);
    ZEZLabel1 = Label(this, "ZEZLabel1", "");
    lblInfo2 = Label(this, "lblInfo2", "Would you like to change the regional code of the DVD drive ?");
    btnYes = Button(this, "btnYes", "Yes");
    btnNo = Button(this, "btnNo", "No");
    // Enter answers No, so the drive's region is never changed by default.
    btnNo->setDefault(true);

    // Row 0 holds the headings and row 1 the panels, with the drive on the left and the disc on
    // the right.
    auto* columns = new QGridLayout;
    auto* driveHead = new QHBoxLayout;
    driveHead->setSpacing(6);
    driveHead->addWidget(lblDriveRgn);
    driveHead->addWidget(lblDriveRegion);
    driveHead->addStretch();
    auto* discHead = new QHBoxLayout;
    discHead->setSpacing(6);
    discHead->addWidget(lblDiscRgn);
    discHead->addWidget(lblDiscRegion);
    discHead->addStretch();
    columns->addLayout(driveHead, 0, 0);
    columns->addLayout(discHead, 0, 1);
    columns->addWidget(pnlDriveRgn, 1, 0);
    columns->addWidget(pnlDiscRgn, 1, 1);
    columns->setHorizontalSpacing(24);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo1);
    layout->addLayout(columns);
    layout->addWidget(ZEZLabel1);
    layout->addWidget(lblInfo2);
    AddButtonRow(layout, {}, {btnYes, btnNo});

    connect(btnYes, &QPushButton::clicked, this, &TfrmRegion::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmRegion::btnNoClick);
    qorvel::lang::FormTranslator::Apply(siLang1, this);
    TextFit::FitDialog(this);
}

TfrmRegion::~TfrmRegion() = default;

// ShowMarks runs even when marks.shown is false, so the boxes still reflect the bits.
bool TfrmRegion::SetRegions(uint8_t driveBits, uint8_t discBits, int changesLeft)
{
    RegionMarks marks = RegionMarksFor(driveBits, discBits, changesLeft);
    ShowMarks(marks);
    return marks.shown;
}

// Each region's box and bold label follow its mark. The region numbers are written only when they
// are nonzero, so a 0 leaves the earlier text. The changes line is set only when the notice is
// shown. It prefers the translated IDS_1 with %1 replaced, so 4 changes left puts "4" there;
// without it, the line uses marks.changesText.
void TfrmRegion::ShowMarks(const RegionMarks& marks)
{
    for (size_t r = 0; r < 6; ++r) {
        FDriveChecks[r]->setChecked(marks.drive[r]);
        setBold(FDriveLabels[r], marks.drive[r]);
        FDiscChecks[r]->setChecked(marks.disc[r]);
        setBold(FDiscLabels[r], marks.disc[r]);
    }
    if (marks.driveRegion) lblDriveRegion->setText(QString::number(marks.driveRegion));
    if (marks.discRegion) lblDiscRegion->setText(QString::number(marks.discRegion));
    if (marks.shown)
        ZEZLabel1->setText(siLang1.HasText("IDS_1")
                               ? QString::fromStdString(siLang1.GetTextOrDefault("IDS_1")).arg(marks.changesLeft)
                               : QString::fromStdString(marks.changesText));
}

// confirmNotice compares the result of exec with mrYes, so only this button gives true.
void TfrmRegion::btnYesClick() { done(mrYes); }

void TfrmRegion::btnNoClick() { done(mrNo); }

// FRegions keeps the same order as the combo items, and that lets ChosenRegion map an index back
// to a region.
TfrmRegionChange::TfrmRegionChange(QWidget* owner, const std::vector<int>& regions, int changesLeft)
    : QDialog(owner),
      siLang1("TfrmRegionChange", LanguageData ? &LanguageData->LangDispatcher : nullptr, kChangeTexts),
      FRegions(regions)
{
    PrepareDialog(this, "TfrmRegionChange", "Change the drive's region");
    lblInfo = Label(this, "lblInfo", "Set the DVD drive to region:");
    cmbRegion = new ElidingComboBox(this);
    cmbRegion->setObjectName(QStringLiteral("cmbRegion"));
    // The key follows the notice's label names, so region 2 looks up "lblDriveRgn2.Caption" with
    // the built-in name as fallback and shows "2 - Europe, Japan, Middle East and South Africa".
    for (int region : regions) {
        QString name = QString::fromStdString(
            siLang1.Translate("lblDriveRgn" + std::to_string(region) + ".Caption", RegionName(region)));
        cmbRegion->addItem(name.isEmpty() ? QString::number(region) : QString::number(region) + " - " + name);
    }
    lblChanges = Label(this, "lblChanges", "");
    lblChanges->setWordWrap(true);
    // IDS_1 comes from kChangeTexts unless a translation replaces it, and %1 becomes changesLeft.
    lblChanges->setText(QString::fromStdString(siLang1.Translate("IDS_1", "")).arg(changesLeft));
    btnYes = Button(this, "btnYes", "Change");
    btnNo = Button(this, "btnNo", "No");
    // A change uses up one of the few the drive allows: only a deliberate click makes it.
    btnNo->setDefault(true);
    btnNo->setFocus();

    auto* row = new QHBoxLayout;
    row->addWidget(lblInfo);
    row->addWidget(cmbRegion, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(lblChanges);
    AddButtonRow(layout, {}, {btnYes, btnNo});
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    qorvel::lang::FormTranslator::Apply(siLang1, this);
    TextFit::FitDialog(this);
    setMinimumWidth(420);
    // The layout gives a wrapped label one line's height; the warning takes two in some languages.
    const QMargins margins = layout->contentsMargins();
    // The label is measured at the narrowest width it can get, the minimum dialog width minus the
    // layout margins, so it gets the most lines it could need.
    lblChanges->setMinimumHeight(lblChanges->heightForWidth(minimumWidth() - margins.left() - margins.right()));
}

// An empty combo reports index -1, which gives 0; with regions {2, 5}, index 1 gives 5.
int TfrmRegionChange::ChosenRegion() const
{
    int index = cmbRegion->currentIndex();
    return index >= 0 && size_t(index) < FRegions.size() ? FRegions[size_t(index)] : 0;
}

// The notice lives only for this call, and any end of exec other than Yes gives false.
bool RegionWindows::confirmNotice(const RegionMarks& marks)
{
    TfrmRegion notice(owner_);
    notice.ShowMarks(marks);
    return notice.exec() == mrYes;
}

// An empty list returns at once without opening a window. Cancelling, or a selection that maps to
// 0, also gives nullopt.
std::optional<int> RegionWindows::chooseNewRegion(const std::vector<int>& regions, int changesLeft)
{
    if (regions.empty()) return std::nullopt;
    TfrmRegionChange change(owner_, regions, changesLeft);
    if (change.exec() != mrYes || change.ChosenRegion() == 0) return std::nullopt;
    return change.ChosenRegion();
}

// Only the three exact English texts are replaced, by IDS_2 to IDS_4, and the English text is the
// fallback; any other text is shown as given. Each call builds its own TsiLang for the notice's
// texts.
void RegionWindows::showMessage(const std::string& text, bool error)
{
    // The region check words its errors in English; the notice's texts hold them translated.
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {kRegionNotSetText, "IDS_2"}, {kRegionNotChangedText, "IDS_3"}, {kRegionExternalErrorText, "IDS_4"}};
    const qorvel::lang::TsiLang lang("TfrmRegion", LanguageData ? &LanguageData->LangDispatcher : nullptr);
    std::string shown = text;
    for (const auto& [english, key] : kKeys)
        if (text == english) shown = lang.Translate(key, text);
    ShowMessageDlg(shown, error ? mtError : mtWarning, {mbOK});
}

bool CheckDvdRegion(QWidget* owner, uint32_t discMask, const std::string& sourcePath)
{
    using namespace qorvel::shell;
    std::string device;
    // When no volume is found for the path, the device stays empty and the check still runs with
    // it.
    if (auto volume = Seam<DriveInfo>::current().volumeOf(sourcePath)) device = volume->device;
    RegionWindows windows(owner);
    return CheckDvdRegion(discMask, device, Seam<DvdRegionDrive>::current(), windows);
}
