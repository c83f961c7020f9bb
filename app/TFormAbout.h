#pragma once

#include "platform/lang/TsiLang.h"

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QPushButton;
class TNCTDocumentView;
class TNCTFormShadow;

// The about box: name, version and copyright of the program above a panel in which the
// credits or the licence agreement roll like film credits. The opener creates it for each
// use, hands it the two document paths, shows it modally and frees it.
class TFormAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* owner = nullptr);
    ~TFormAbout() override;

    // Takes each path only when it names a file and differs from the current one.
    void SetDocuments(const std::string& creditsFile, const std::string& licenseFile);
    void UpdateTexts();
    void UpdateButtons();

    void FormShow();
    void FormClose();
    void FormMouseWheel(int wheelDelta);
    void btnCreditsClick();
    void btnLicenseClick();
    void btnCloseClick();
    void LangChangeLanguage();

    const std::string& CreditsFile() const { return FCreditsFile; }
    const std::string& LicenseFile() const { return FLicenseFile; }

    QLabel* labVersion;
    QLabel* labCopyright;
    QFrame* Bevel;
    QFrame* Panel;
    TNCTDocumentView* ZEZDocumentView;
    QPushButton* btnLicense;
    QPushButton* btnCredits;
    QPushButton* btnClose;
    qorvel::lang::TsiLang Lang;
    TNCTFormShadow* FormShadow;

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void done(int result) override;

private:
    // The buttons keep their right edges and grow to their captions in the language shown.
    void FitButtons();
    std::string FCreditsFile;
    std::string FLicenseFile;
};
