#pragma once

#include "platform/lang/TsiLang.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// Two windows in one: the 60-second countdown before the computer is shut down after a
// conversion (ends with Accepted to shut down, Rejected to stay on), and the report of that
// conversion that the program shows instead of the wizard when it starts again with
// "-aftershutdown", with the same next steps the wizard offers.
class TFormShutdown : public QDialog {
    Q_OBJECT

public:
    // `arguments` is the command line, the program path first.
    explicit TFormShutdown(QWidget* owner = nullptr, const QStringList& arguments = defaultArguments());
    ~TFormShutdown() override;

    // The message for a power-off the system refused, in the active language.
    static std::string ShutdownFailedText();

    bool ReportMode() const { return FReportMode; }
    int SecondsLeft() const { return FSecondsLeft; }
    const std::vector<std::string>& OutputFiles() const { return FOutputFiles; }

    void FormShow();
    void spSkinButton1Click();
    void spSkinButton2Click();
    void spSkinButton3Click();
    void tmShutdownTimer();
    void tmOneSecondTimer();

    void StartDiscBurner();
    void StartDeviceUploader(unsigned code);

    QFrame* pnlMain;
    QLabel* imgConfirmation;
    QLabel* imgError;
    QLabel* imgInformation;
    QTextEdit* edMsg;
    QFrame* Bevel;
    QPushButton* spSkinButton1;
    QPushButton* spSkinButton2;
    QPushButton* spSkinButton3;
    QTimer* tmShutdown;
    QTimer* tmOneSecond;
    qorvel::lang::TsiLang siLang1;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    static QStringList defaultArguments();
    void LoadTexts();
    void ParseCommandLine(const QStringList& arguments);
    void ShowNextStep();
    void ShowError();
    void ShowUnreadable();
    const std::string& Text(int id) const;
    void SetMessage(const std::string& text);
    void Warn(int id);
    // Grows the message area and the buttons to what their texts need, within the size limits.
    void FitContents();

    int FSecondsLeft = 60;
    bool FReportMode = false;
    int8_t FContainer = 0;
    int FProfileId = 0;
    uint8_t FWriteOnto = 0;
    int FErrorCode = 0;
    std::vector<std::string> FOutputFiles;
    std::map<int, std::string> FIds;  // the window's texts by IDS_ number, read once
    std::string FCaption;             // the program's or the edition's title
};
