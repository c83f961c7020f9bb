#pragma once

#include "platform/lang/TsiLang.h"
#include "wizard/source/RegionCheck.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The region notice: the drive's and the disc's regions side by side, the changes left, and
// whether to change the drive's region. Yes and No end it with mrYes and mrNo.
class TfrmRegion : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRegion(QWidget* owner = nullptr);
    ~TfrmRegion() override;

    // Takes the allowed regions (a set bit = allowed) of both sides; false when either shows
    // none of regions 1 to 6, and the notice is then not worth showing.
    bool SetRegions(uint8_t driveBits, uint8_t discBits, int changesLeft);
    void ShowMarks(const RegionMarks& marks);

    void btnYesClick();
    void btnNoClick();

    QLabel* lblInfo1;
    QLabel* lblDriveRgn;
    QLabel* lblDriveRegion;
    QLabel* lblDiscRgn;
    QLabel* lblDiscRegion;
    QWidget* pnlDriveRgn;
    QWidget* pnlDiscRgn;
    QLabel* ZEZLabel1;
    QLabel* lblInfo2;
    QPushButton* btnYes;
    QPushButton* btnNo;
    qorvel::lang::TsiLang siLang1;

private:
    std::array<QCheckBox*, 6> FDriveChecks{};
    std::array<QCheckBox*, 6> FDiscChecks{};
    std::array<QLabel*, 6> FDriveLabels{};
    std::array<QLabel*, 6> FDiscLabels{};
};

// Asks for the drive's new region: the regions the disc allows, the changes left and a warning
// that the last change fixes the region for good. No is the default button.
class TfrmRegionChange : public QDialog {
    Q_OBJECT

public:
    TfrmRegionChange(QWidget* owner, const std::vector<int>& regions, int changesLeft);

    int ChosenRegion() const;

    QLabel* lblInfo;
    QComboBox* cmbRegion;
    QLabel* lblChanges;
    QPushButton* btnYes;
    QPushButton* btnNo;
    qorvel::lang::TsiLang siLang1;

private:
    std::vector<int> FRegions;
};

// The region check's windows over `owner`.
class RegionWindows : public RegionDialogs {
public:
    explicit RegionWindows(QWidget* owner) : owner_(owner) {}
    bool confirmNotice(const RegionMarks& marks) override;
    std::optional<int> chooseNewRegion(const std::vector<int>& regions, int changesLeft) override;
    void showMessage(const std::string& text, bool error) override;

private:
    QWidget* owner_;
};

// The region check for a DVD at `sourcePath` that would not open: finds the drive's device and
// runs the check with the program's windows. True when the DVD should be tried once more.
bool CheckDvdRegion(QWidget* owner, uint32_t discMask, const std::string& sourcePath);

// The name of region 1 to 6 as the notice shows it.
const char* RegionName(int region);
