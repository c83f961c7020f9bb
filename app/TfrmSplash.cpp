/*
 * Builds the borderless splash from eight pictures read from the splash folder beside the
 * executable. Each picture covers the whole 500 by 250 window, and they stack in the order they
 * are created. ShowSplash keeps one instance in the global frmSplash, brings the edition's picture
 * forward and paints it at once. HideSplash frees that instance and clears the global. FrontImage
 * finds the top picture by reading the child list from its end, where raise puts the chosen label.
 */
#include "app/TfrmSplash.h"

#include "app/PersistedNames.h"
#include "app/WorkFolder.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

TfrmSplash* frmSplash = nullptr;

namespace {

constexpr QSize kSize{500, 250};

// Every label sits at 0,0 with the window's full size, so the pictures overlap exactly.
// ExecutableFolderPath already ends in "/", so no second one is added before the folder name.
QLabel* picture(QWidget* parent, const char* name, const char* file)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(QRect(QPoint(0, 0), kSize));
    const std::string path =
        ExecutableFolderPath() + std::string(persisted::beside::SplashFolder) + "/" + std::string(file);
    label->setPixmap(QPixmap(QString::fromStdString(path)));
    return label;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("frmSplash"));
    setFixedSize(kSize);
    // A picture that cannot be read leaves the window plain, not transparent.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x10, 0x18, 0x24));
    setPalette(dark);

    // Created bottom to top, as they stack.
    zen = picture(this, "zen", "zen.png");
    xbox = picture(this, "xbox", "xbox.png");
    psp = picture(this, "psp", "psp.png");
    ps3 = picture(this, "ps3", "ps3.png");
    iPod = picture(this, "iPod", "ipod.png");
    imgGeneric = picture(this, "imgGeneric", "generic.png");
    imgGeneric->setCursor(Qt::WaitCursor);
    blackberry = picture(this, "blackberry", "blackberry.png");
    archos = picture(this, "archos", "archos.png");

    // Example: over a 1920 by 1080 area at 0,0 the centre is 959,539 and the window's own centre
    // is 249,124, so the window moves to 710,415.
    const QWidget* over = owner ? owner : QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect(QPoint(0, 0), kSize));
    move(area.center() - rect().center());
}

void TfrmSplash::ShowEdition(int deviceMode)
{
    QLabel* front = imgGeneric;
    // Editions 0, 3, 4 and any value not listed keep the all-devices picture.
    switch (deviceMode) {
        case 1: front = iPod; break;
        case 2: front = psp; break;
        case 5: front = zen; break;
        case 6: front = archos; break;
        case 7: front = blackberry; break;
        case 8: front = ps3; break;
        case 9: front = xbox; break;
        default: break;
    }
    front->raise();
}

QLabel* TfrmSplash::FrontImage() const
{
    const auto& stack = children();
    // Starts from the last child, which is the topmost; children that are not labels are skipped,
    // and null is returned when none is a label.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* label = qobject_cast<QLabel*>(*it)) return label;
    return nullptr;
}

void ShowSplash(int deviceMode)
{
    // A second call keeps the first splash and does not change its edition.
    if (frmSplash) return;
    frmSplash = new TfrmSplash;
    frmSplash->ShowEdition(deviceMode);
    frmSplash->show();
    // repaint draws at once rather than on the next pass of the event loop.
    frmSplash->repaint();
}

void HideSplash()
{
    // Deleting null does nothing, so calling this with no splash shown only resets the global.
    delete frmSplash;
    frmSplash = nullptr;
}
