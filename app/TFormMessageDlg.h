#pragma once

#include "app/MessageDlgLayout.h"
#include "app/MsgDlgButtons.h"
#include "platform/lang/TsiLang.h"

#include <QDialog>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;
class QUrl;
class TNCTFormShadow;

// The program's message box: a type icon, the message (web and mail addresses in it are
// links), an optional check box, and a centred row of buttons that each end the dialog with
// their modal result. The box sizes itself around its message: a one-line message narrows
// it, a long one makes it grow in its proportions up to 640 x 480, beyond which the message
// scrolls. Texts come from the language data, looks from the skin.
//
// Use ShowMessageDlg or ShowMessageDlgEx; a dialog lives for one call.
class TFormMessageDlg : public QDialog {
    Q_OBJECT

public:
    explicit TFormMessageDlg(QWidget* owner = nullptr);
    ~TFormMessageDlg() override;

    void SetTimeout(int seconds);
    void SetMessage(const std::string& text);
    void SetDlgType(TMsgDlgType dlgType);
    void SetButtons(TMsgDlgButtons buttons);
    // `escapeIndex`: the button Esc answers with, as tagTQorvelMsgDlgParams::EscapeButton.
    void SetButtonsEx(TMsgDlgButtonsEx buttons, const std::vector<std::string>* captions, int defaultIndex,
                      int escapeIndex = -1);
    void UpdateCaption();

    void ButtonClick(QPushButton* sender);
    void LinkClick(const QUrl& link);
    void TimerTimer();

    // The buttons in creation order; each carries its modal result as the property "Tag".
    const std::vector<QPushButton*>& Buttons() const { return FButtons; }
    QPushButton* FocusedButton() const;
    TMsgDlgType DlgType() const { return TMsgDlgType(FDlgType); }
    int SecondsLeft() const { return FSecondsLeft; }
    // The form's size as the sizing rules left it.
    QSize FormSize() const { return FFormSize; }
    // The text of a key in the dialog's language.
    std::string Text(std::string_view key) const { return siLang1.GetTextOrDefault(key); }

    QWidget* pnlMain;
    QLabel* imgWarning;
    QLabel* imgError;
    QLabel* imgInformation;
    QLabel* imgConfirmation;
    QTextBrowser* edMsg;
    QCheckBox* chbCheck;
    QFrame* Bevel;
    QWidget* pnlBtns;
    QTimer* Timer;
    TNCTFormShadow* FormShadow;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the window's close: what the buttons shown make the expected answer, if any.
    void reject() override;

private:
    void createButtons(const std::vector<MessageDlgLayout::ButtonSpec>& specs, std::optional<int> focus);
    void setFormSize(QSize size);
    void layoutControls();
    // The rich edit's size requests, repeated until the form stops changing.
    void fitMessage();
    void edMsgResizeRequest(int height);
    int messageWidth() const;
    int checkHeight() const;

    qorvel::lang::TsiLang siLang1;
    uint8_t FDlgType = mtCustom;
    int FSecondsLeft = 0;
    std::vector<QPushButton*> FButtons;
    std::vector<int> FButtonWidths;  // one per button, at least the standard width
    std::optional<int> FFocusIndex;
    int FEscapeIndex = -1;

    QSize FFormSize;
    int FMessageLeft = 64;
    int FMessageRight = 8;
};
