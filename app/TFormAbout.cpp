/*
 * Builds the about box in code at fixed positions, then lets the language layer retitle it and
 * TextFit widen its buttons. SetDocuments records the credits and licence paths. On each show the
 * program makes, FormShow refreshes the texts and button states and starts the document view
 * rolling the credits, or else the licence, or disables the view when neither file exists. The
 * buttons pause the view and switch its document, done stops it on every close, and wheel turns
 * anywhere in the form change its roll speed.
 */
#include "app/TFormAbout.h"

#include "app/BuiltInTexts.h"
#include "app/PersistedNames.h"
#include "app/QorvelFiles.h"
#include "app/QorvelVersion.h"
#include "app/TLanguageData.h"
#include "app/TNCTDocumentView.h"
#include "app/TNCTFormShadow.h"
#include "app/TSkinData.h"
#include "app/TextFit.h"
#include "app/WorkFolder.h"
#include "platform/lang/FormTranslator.h"
#include "platform/skin/SkinValues.h"
#include "platform/skin/TspDataSkinKeptControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QWheelEvent>

namespace {

// All buttons sit on one row below the bevel at the design size of 80 by 23; only the left edge
// differs. FitButtons resizes them later.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(left, 222, 80, 23);
    return button;
}

// The labels take the font and colour of the skin's "stdlabel" look, when there is a skin.
void applyLabelLook(QLabel* label)
{
    // With no skin, or no "stdlabel" entry of this class, look is null and the label keeps the
    // form's font and colour.
    const auto* look =
        SkinData ? SkinData->GlobalSkinData.FindCtrl<qorvel::skin::TspDataSkinKeptControl>("stdlabel") : nullptr;
    if (!look) return;
    QFont font = label->font();
    const std::string family = look->ReadString("fontname");
    if (!family.empty()) font.setFamily(QString::fromStdString(family));
    // Only a positive height replaces the font size.
    if (const int height = look->ReadInteger("fontheight"); height > 0) font.setPixelSize(height);
    label->setFont(font);
    // Tested with HasKey because whatever integer is read is used as a colour, so a missing key
    // has to be told apart first.
    if (look->HasKey("fontcolor")) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qorvel::skin::toQColor(look->ReadInteger("fontcolor")));
        label->setPalette(palette);
    }
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->move(left, top);
    applyLabelLook(label);
    // Sized after the look is applied, so the label fits its caption in the skin's font.
    label->adjustSize();
    return label;
}

std::string executablePath() { return QCoreApplication::applicationFilePath().toStdString(); }

}  // namespace

TFormAbout::TFormAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Lang("TFormAbout", LanguageData ? &LanguageData->LangDispatcher : nullptr, builtintexts::About)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // The size is fixed, and every child geometry below is an absolute position inside this 448 by
    // 255 client area.
    setFixedSize(448, 255);

    labVersion = makeLabel(this, "labVersion", "Version ", 193, 173);
    labCopyright = makeLabel(this, "labCopyright", "Copyright", 189, 189);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(0, 209, 449, 2);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::StyledPanel);  // the style draws it with the skin's panel look
    Panel->setGeometry(5, 5, 438, 164);

    ZEZDocumentView = new TNCTDocumentView(Panel);
    ZEZDocumentView->setObjectName(QStringLiteral("ZEZDocumentView"));
    ZEZDocumentView->setGeometry(1, 1, 436, 162);
    // The backdrop is read from a file beside the executable.
    ZEZDocumentView->SetPictureBack(
        QImage(QString::fromStdString(ExecutableFolderPath() + std::string(persisted::beside::AboutBackdrop))));
    // Only the initial document; FormShow sets the one actually rolled.
    ZEZDocumentView->SetFileName(std::string(persisted::beside::LicenceDocument));
    ZEZDocumentView->SetMaxStep(30);
    ZEZDocumentView->SetScrollSpeed(16);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    ZEZDocumentView->setFont(arial);
    // With strong focus the view can take the wheel itself; without focus, the wheel reaches the
    // form's wheelEvent.
    ZEZDocumentView->setFocusPolicy(Qt::StrongFocus);

    btnLicense = makeButton(this, "btnLicense", "License", 184);
    btnCredits = makeButton(this, "btnCredits", "Credits", 271);
    btnClose = makeButton(this, "btnClose", "Close", 358);
    connect(btnLicense, &QPushButton::clicked, this, &TFormAbout::btnLicenseClick);
    connect(btnCredits, &QPushButton::clicked, this, &TFormAbout::btnCreditsClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormAbout::btnCloseClick);

    FormShadow = new TNCTFormShadow(this);
    FormShadow->SetSkinDataName("FormNoShadow");
    FormShadow->SetEnabled(true);
    FormShadow->SetAlpha(255);

    // The translation comes first, because FitButtons measures the translated captions.
    qorvel::lang::FormTranslator::Apply(Lang, this);
    FitButtons();
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::FitButtons()
{
    // Restoring the design sizes first means each fit starts from them, not from the sizes a
    // previous language left behind.
    TextFit::RestoreDesign(this);
    TextFit::FitButtonsFromRight({{btnLicense, {}}, {btnCredits, {}}, {btnClose, {}}}, 7);
}

void TFormAbout::SetDocuments(const std::string& creditsFile, const std::string& licenseFile)
{
    // Only a FileExists result of 1 counts as an existing file. Any other path, or the same path,
    // leaves the stored one unchanged.
    if (creditsFile != FCreditsFile && QORVELUTILS::FileExists(creditsFile) == 1) FCreditsFile = creditsFile;
    if (licenseFile != FLicenseFile && QORVELUTILS::FileExists(licenseFile) == 1) FLicenseFile = licenseFile;
}

void TFormAbout::UpdateTexts()
{
    const std::string exe = executablePath();
    labCopyright->setText(QString::fromStdString(QORVELUTILS::GetVersionInfo(exe, "LegalCopyright")));
    // One blank before the number, whether the language's word ends in one or not.
    std::string version = Lang.GetTextOrDefault("IDS_7");
    // For example "Version" becomes "Version " and "Version " stays as it is. An empty text stays
    // empty, so the number stands alone.
    if (!version.empty() && version.back() != ' ') version += ' ';
    labVersion->setText(QString::fromStdString(version + QORVELUTILS::GetVersionInfo(exe, "FileVersion")));
    for (QLabel* label : {labVersion, labCopyright}) {
        label->adjustSize();
        // Re-centred horizontally after adjustSize, because the new text changes the width; the
        // top stays where it was.
        label->move(width() / 2 - label->width() / 2, label->y());
    }
    // The title is the IDS_12 text followed directly by the product name.
    setWindowTitle(
        QString::fromStdString(Lang.GetTextOrDefault("IDS_12") + QORVELUTILS::GetVersionInfo(exe, "ProductName")));
}

void TFormAbout::UpdateButtons()
{
    btnCredits->setEnabled(QORVELUTILS::FileExists(FCreditsFile) == 1);
    btnLicense->setEnabled(QORVELUTILS::FileExists(FLicenseFile) == 1);
}

void TFormAbout::FormShow()
{
    UpdateTexts();
    UpdateButtons();
    std::string document;
    // UpdateButtons has just enabled the buttons from file existence, so their states tell which
    // documents can be rolled. Credits are preferred.
    if (btnCredits->isEnabled()) {
        document = FCreditsFile;
    } else if (btnLicense->isEnabled()) {
        document = FLicenseFile;
    } else {
        // With neither file, the view is disabled and never started.
        ZEZDocumentView->setEnabled(false);
        return;
    }
    ZEZDocumentView->SetFileName(document);
    ZEZDocumentView->Execute();
}

// Stops the roll. A toggle here would start a roll that was not running behind a closed box.
void TFormAbout::FormClose() { ZEZDocumentView->Stop(); }

void TFormAbout::FormMouseWheel(int wheelDelta) { ZEZDocumentView->UpdateScrollSpeedOnMouseWheel(wheelDelta); }

void TFormAbout::btnCreditsClick()
{
    // The running roll is paused before its file is changed.
    ZEZDocumentView->Pause();
    ZEZDocumentView->SetFileName(FCreditsFile);
    ZEZDocumentView->Execute();
}

void TFormAbout::btnLicenseClick()
{
    // A view left disabled by FormShow is enabled again rather than paused, but only once a
    // licence path is set.
    if (!ZEZDocumentView->isEnabled() && !FLicenseFile.empty()) ZEZDocumentView->setEnabled(true);
    else ZEZDocumentView->Pause();
    ZEZDocumentView->SetFileName(FLicenseFile);
    ZEZDocumentView->Execute();
}

void TFormAbout::btnCloseClick() { close(); }

void TFormAbout::LangChangeLanguage()
{
    qorvel::lang::FormTranslator::Apply(Lang, this);
    FitButtons();
    UpdateTexts();
}

void TFormAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows from the window system, such as restoring a minimised window, do not restart the roll.
    if (!event->spontaneous()) FormShow();
}

// The wheel reaches the form from every child that does not use it, the view included
// while it has no focus; the event is left unhandled as it comes.
void TFormAbout::wheelEvent(QWheelEvent* event)
{
    // Only the vertical delta is passed on, in eighths of a degree, which is 120 per ordinary
    // notch.
    FormMouseWheel(event->angleDelta().y());
    event->ignore();
}

// Every way of closing ends here: Close, Esc and the window manager.
void TFormAbout::done(int result)
{
    // The roll is stopped before QDialog::done hides the box.
    FormClose();
    QDialog::done(result);
}
