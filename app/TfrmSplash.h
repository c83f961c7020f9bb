#pragma once

#include <QWidget>

class QLabel;

// The borderless picture shown while the main window is being built, one picture per edition,
// all stacked at the same place; the edition's picture is brought to the front.
class TfrmSplash : public QWidget {
public:
    explicit TfrmSplash(QWidget* owner = nullptr);

    // Brings the picture of edition `deviceMode` to the front (the all-devices picture for any
    // edition without one of its own).
    void ShowEdition(int deviceMode);
    // The picture in front.
    QLabel* FrontImage() const;

    QLabel* zen;
    QLabel* xbox;
    QLabel* psp;
    QLabel* ps3;
    QLabel* iPod;
    QLabel* imgGeneric;
    QLabel* blackberry;
    QLabel* archos;
};

// The splash on screen, null while none is shown.
extern TfrmSplash* frmSplash;

// Shows the splash of an edition (FDeviceMode of the main window) and paints it at once; does
// nothing while one is shown already.
void ShowSplash(int deviceMode);
// Closes and frees the splash, if one is shown.
void HideSplash();
