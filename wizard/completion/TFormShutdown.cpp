/*
 * Builds and runs the dialog that the header declares. In countdown mode, a one-second timer
 * relabels the first button with the seconds left until a single-shot 60-second timer accepts the
 * dialog. In report mode, chosen by the command line, it removes the one-time start, reads the
 * last run's result from the work folder, and shows a next step, an error or an unreadable notice.
 * Texts go from the language dispatcher into FIds before the command line is parsed. Message and
 * caption changes end in FitContents, which sizes the buttons and the window to the measured
 * texts.
 */
#include "wizard/completion/TFormShutdown.h"

#include "app/MessageDlg.h"
#include "app/TLanguageData.h"
#include "app/TextFitLayout.h"
#include "app/TextIds.h"
#include "app/WorkFolder.h"
#include "wizard/completion/AfterShutdownStart.h"
#include "wizard/completion/CompletionTables.h"
#include "wizard/completion/ResultFiles.h"
#include "wizard/run/RunProgress.h"
#include "wizard/completion/SiblingPrograms.h"
#include "wizard/QtText.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Shown when the files of the last run cannot be read: the window still says something.
constexpr qorvel::lang::BuiltInText kBuiltIn[] = {
    {"msgResultUnreadable",
     {"The result of the last conversion could not be read.",
      "Не удалось прочитать результат последнего преобразования.",
      "Das Ergebnis der letzten Umwandlung konnte nicht gelesen werden.",
      "Le résultat de la dernière conversion n'a pas pu être lu.",
      "No se pudo leer el resultado de la última conversión.",
      "Impossibile leggere il risultato dell'ultima conversione.", "前回の変換結果を読み取れませんでした。"}},
    {"IDS_400", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
    {"IDS_405",
     {"Internal error. (code: %1)", "Внутренняя ошибка. (код: %1)", "Interner Fehler. (Code: %1)",
      "Erreur interne. (code : %1)", "Error interno. (código: %1)", "Errore interno. (codice: %1)",
      "内部エラー。(コード: %1)"}},
    {"msgShutdownFailed",
     {"The computer could not be shut down.", "Не удалось выключить компьютер.",
      "Der Computer konnte nicht ausgeschaltet werden.", "L'ordinateur n'a pas pu être éteint.",
      "No se pudo apagar el ordenador.", "Impossibile spegnere il computer.",
      "コンピューターをシャットダウンできませんでした。"}},
};

// Top edge of the button row in the unstretched 136-pixel-high window; FitContents adds the
// message area's growth to it.
constexpr int kButtonTop = 100;

// Creates one of the three 48-pixel icons at the message area's left, hidden, so the constructor
// can show only the one that fits the mode or the result.
QLabel* makeImage(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QString::fromUtf8(name));
    image->setGeometry(7, 21, 48, 48);
    image->setPixmap(parent->style()->standardIcon(pixmap).pixmap(48, 48));
    image->hide();
    return image;
}

// Creates an 80 by 23 button on the row at `left`; FitContents may later widen and move it.
QPushButton* makeButton(QWidget* parent, const char* name, int left)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(left, kButtonTop, 80, 23);
    return button;
}

}  // namespace

// Gives an empty list when no application object exists yet; ParseCommandLine then leaves the
// dialog in countdown mode because it needs at least two entries.
QStringList TFormShutdown::defaultArguments()
{
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

TFormShutdown::TFormShutdown(QWidget* owner, const QStringList& arguments)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      siLang1("TFormShutdown", LanguageData ? &LanguageData->LangDispatcher : nullptr, kBuiltIn)
{
    setObjectName(QStringLiteral("FormShutdown"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // The coordinates below assume this 307 by 136 client size; FitContents grows it up to 640 by
    // 480.
    resize(307, 136);
    setMinimumSize(280, 140);
    setMaximumSize(640, 480);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setGeometry(0, 0, 307, 90);
    pnlMain->setAutoFillBackground(true);
    pnlMain->setBackgroundRole(QPalette::Base);
    imgConfirmation = makeImage(pnlMain, "imgConfirmation", QStyle::SP_MessageBoxQuestion);
    imgError = makeImage(pnlMain, "imgError", QStyle::SP_MessageBoxCritical);
    imgInformation = makeImage(pnlMain, "imgInformation", QStyle::SP_MessageBoxInformation);
    edMsg = new QTextEdit(pnlMain);
    edMsg->setObjectName(QStringLiteral("edMsg"));
    edMsg->setReadOnly(true);
    edMsg->setFrameShape(QFrame::NoFrame);
    edMsg->setGeometry(64, 21, 235, 63);
    edMsg->setFocusPolicy(Qt::NoFocus);
    // The viewport paints no background of its own, so the text shows on the panel's Base colour.
    edMsg->viewport()->setAutoFillBackground(false);
    edMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(0, 90, 307, 2);

    spSkinButton1 = makeButton(this, "spSkinButton1", 30);
    spSkinButton2 = makeButton(this, "spSkinButton2", 116);
    spSkinButton3 = makeButton(this, "spSkinButton3", 202);
    // The third button is shown only in report mode.
    spSkinButton3->hide();
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormShutdown::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormShutdown::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormShutdown::spSkinButton3Click);

    tmShutdown = new QTimer(this);
    // 60000 ms matches the 60 counted down in FSecondsLeft and shown on the first button.
    tmShutdown->setInterval(60000);
    tmShutdown->setSingleShot(true);
    tmOneSecond = new QTimer(this);
    tmOneSecond->setInterval(1000);
    connect(tmShutdown, &QTimer::timeout, this, &TFormShutdown::tmShutdownTimer);
    connect(tmOneSecond, &QTimer::timeout, this, &TFormShutdown::tmOneSecondTimer);

    // Order matters: ParseCommandLine reads edition titles from FIds, and LoadTexts would
    // overwrite its caption with the default title if it ran second.
    LoadTexts();
    ParseCommandLine(arguments);

    if (FReportMode) {
        // The one-time start has happened: it must not happen again at the next log-in.
        aftershutdown::Unregister();
        // Centres on the primary screen's free area; this is skipped when there is no screen.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        spSkinButton3->show();
        setWindowTitle(qs(FCaption));
        // Reads what OfferShutdown wrote into the work folder before the power-off.
        const auto report = resultfiles::Read(WorkFolderPath());
        switch (report.kind) {
            case resultfiles::Report::Kind::Success:
                imgInformation->show();
                FOutputFiles = report.outputs;
                FProfileId = report.profileId;
                FWriteOnto = static_cast<uint8_t>(report.writeOnto);
                FContainer = static_cast<int8_t>(report.container);
                ShowNextStep();
                break;
            case resultfiles::Report::Kind::Failure:
                imgError->show();
                FErrorCode = report.errorCode;
                ShowError();
                break;
            // Shows the built-in message, so the window still has text when the language file
            // lacks it.
            case resultfiles::Report::Kind::Unreadable: ShowUnreadable(); break;
        }
    } else {
        imgInformation->show();
        FSecondsLeft = 60;
        spSkinButton1->move(72, kButtonTop);
        spSkinButton2->move(158, kButtonTop);
        // The first count is written as a literal; tmOneSecondTimer then rebuilds it from
        // FSecondsLeft.
        spSkinButton1->setText(qs(Text(37) + "(60)"));
        spSkinButton2->setText(qs(Text(117)));
        setWindowTitle(qs(Text(35)));
        SetMessage(Text(2));
    }
}

TFormShutdown::~TFormShutdown() = default;

// Static so that the main window can call it without a dialog: it builds a temporary TsiLang with
// the same section and built-in texts as siLang1.
std::string TFormShutdown::ShutdownFailedText()
{
    return qorvel::lang::TsiLang("TFormShutdown", LanguageData ? &LanguageData->LangDispatcher : nullptr, kBuiltIn)
        .GetTextOrDefault("msgShutdownFailed");
}

void TFormShutdown::LoadTexts()
{
    // Fills FIds for each id that textids::Shutdown lists; any other id later reads as an empty
    // string through Text.
    for (int id : textids::Shutdown) FIds[id] = siLang1.GetTextOrDefault(textids::Key(id));
    FCaption = Text(21);
}

const std::string& TFormShutdown::Text(int id) const
{
    // A static empty string lets an unknown id still return a valid reference.
    static const std::string kNone;
    auto it = FIds.find(id);
    return it == FIds.end() ? kNone : it->second;
}

// Each argument, the program path included, is matched by substring. The after-shutdown option
// turns on report mode. An edition option replaces the caption with that edition's title text.
// Within one argument the first matching option wins, and across arguments the last one does.
void TFormShutdown::ParseCommandLine(const QStringList& arguments)
{
    static constexpr std::pair<const char*, int> kEditions[] = {
        {"-md:ipod", 22},   {"-md:psp", 23},  {"-md:zenvis", 26}, {"-md:archos", 24},
        {"-md:bberry", 25}, {"-md:ps3", 196}, {"-md:xbox", 197},
    };
    // A lone program path carries no options.
    if (arguments.size() < 2) return;
    for (const QString& argument : arguments) {
        if (argument.contains(QLatin1String(aftershutdown::kOption))) {
            FReportMode = true;
            continue;
        }
        for (auto [option, title] : kEditions) {
            if (argument.contains(QLatin1String(option))) {
                FCaption = Text(title);
                break;
            }
        }
    }
}

void TFormShutdown::SetMessage(const std::string& text)
{
    edMsg->setPlainText(qs(text));
    FitContents();
}

void TFormShutdown::FitContents()
{
    // Captions and messages come from the language file, in seven languages: the window takes
    // the room they need rather than cutting them off.
    QPushButton* buttons[] = {spSkinButton1, spSkinButton2, spSkinButton3};
    int left = 0, right = 0, total = 0, shown = 0;
    for (QPushButton* b : buttons) {
        if (b->isHidden()) continue;
        // Each visible button is widened from 80 pixels to fit its caption.
        b->resize(TextFitLayout::ButtonWidth(80, b->fontMetrics().horizontalAdvance(b->text())), 23);
        left = shown ? std::min(left, b->x()) : b->x();
        right = std::max(right, b->x() + b->width());
        total += b->width();
        ++shown;
    }
    // Stays at the designed width unless the row must be laid out again.
    int clientWidth = 307;
    bool overlap = false;
    // Two visible buttons collide when the left one's right edge plus a 6-pixel gap passes the
    // other's left edge.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && !buttons[i]->isHidden() && !buttons[j]->isHidden() && buttons[i]->x() < buttons[j]->x() &&
                buttons[i]->x() + buttons[i]->width() + 6 > buttons[j]->x())
                overlap = true;
    // The row is spread again and centred. For example, with buttons 80, 120 and 80 wide: row =
    // 280 + 12 = 292, width = clamp(316, 307, 640) = 316, and the first x = max(6, 12) = 12.
    if (overlap || right > clientWidth - 6) {
        constexpr int kGap = 6;
        const int row = total + kGap * (shown - 1);
        clientWidth = std::clamp(row + 2 * 12, 307, 640);
        int x = std::max(6, (clientWidth - row) / 2);
        for (QPushButton* b : buttons) {
            if (b->isHidden()) continue;
            b->move(x, b->y());
            x += b->width() + kGap;
        }
    }

    // Keeps the 64-pixel left offset and 8 pixels on the right; the document wraps 4 pixels
    // narrower than the widget.
    const int textWidth = clientWidth - 64 - 8;
    edMsg->document()->setTextWidth(textWidth - 4);
    const int needed = static_cast<int>(edMsg->document()->size().height()) + 6;
    // The wrapped height plus 6, kept between the designed 63 and 407. At 407 the window reaches
    // 136 + 344 = 480; longer text scrolls.
    const int textHeight = std::clamp(needed, 63, 480 - 136 + 63);
    const int grow = textHeight - 63;
    edMsg->setGeometry(64, 21, textWidth, textHeight);
    pnlMain->setGeometry(0, 0, clientWidth, 90 + grow);
    Bevel->setGeometry(0, 90 + grow, clientWidth, 2);
    // Hidden buttons move too, so a button shown later lands on the row.
    for (QPushButton* b : buttons) b->move(b->x(), kButtonTop + grow);
    setFixedSize(clientWidth, 136 + grow);
}

// Joins the success text with the step's message. A step without a caption has no hand-over, so
// the first button is hidden and the other two move to the two centred slots.
void TFormShutdown::ShowNextStep()
{
    const auto step = completion::NextStepFor(FProfileId, FWriteOnto, FContainer, 1);
    SetMessage(Text(192) + "\n\n" + Text(step.messageId));
    spSkinButton2->setText(qs(Text(111)));
    spSkinButton3->setText(qs(Text(117)));
    if (step.captionId) {
        spSkinButton1->setText(qs(Text(step.captionId)));
    } else {
        spSkinButton1->hide();
        spSkinButton2->move(72, spSkinButton2->y());
        spSkinButton3->move(158, spSkinButton3->y());
    }
    FitContents();
}

void TFormShutdown::ShowError()
{
    // A stored code of 0 becomes -1 before the message and its text id are looked up.
    const int code = FErrorCode == 0 ? -1 : FErrorCode;
    SetMessage(runprogress::ConverterErrorMessage(code, Text(runprogress::ConverterErrorTextId(code)), Text(405)));
    spSkinButton1->hide();
    spSkinButton2->hide();
    spSkinButton3->setText(qs(Text(400)));
    // The only button takes the middle slot of the three-slot row.
    spSkinButton3->move(116, spSkinButton3->y());
    FitContents();
}

void TFormShutdown::ShowUnreadable()
{
    imgInformation->show();
    SetMessage(siLang1.GetTextOrDefault("msgResultUnreadable"));
    spSkinButton1->hide();
    spSkinButton2->hide();
    spSkinButton3->setText(qs(Text(400)));
    spSkinButton3->move(116, spSkinButton3->y());
    FitContents();
}

// FormShow runs after the base show, so the countdown starts once the window is up.
void TFormShutdown::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormShutdown::FormShow()
{
    // Report mode has no countdown.
    if (FReportMode) return;
    tmOneSecond->start();
    tmShutdown->start();
}

// Accept, reject and closing all pass through here, so both timers stop and no pending timeout can
// accept the dialog again.
void TFormShutdown::done(int result)
{
    tmOneSecond->stop();
    tmShutdown->stop();
    QDialog::done(result);
}

void TFormShutdown::tmOneSecondTimer()
{
    // Stays at 0 if the second timer lags the shutdown timer; the label then reads (0).
    if (FSecondsLeft > 0) --FSecondsLeft;
    spSkinButton1->setText(qs(Text(37) + "(" + std::to_string(FSecondsLeft) + ")"));
    FitContents();
}

// Accepted tells OfferShutdown to power off.
void TFormShutdown::tmShutdownTimer() { accept(); }

void TFormShutdown::spSkinButton1Click()
{
    if (!FReportMode) {
        accept();
        return;
    }
    // Hands the outputs to the burner or the uploader, as the result's profile, destination and
    // container require, and then closes the report.
    const auto handOver = completion::HandOverFor(FProfileId, FWriteOnto, FContainer);
    if (handOver.burn) StartDiscBurner();
    else StartDeviceUploader(handOver.uploadCode);
    close();
}

void TFormShutdown::spSkinButton2Click()
{
    if (!FReportMode) {
        reject();
        return;
    }
    // Opens the folder of the first output file, if there is one.
    if (!FOutputFiles.empty()) siblings::OpenOutputFolder(FOutputFiles.front());
    close();
}

void TFormShutdown::spSkinButton3Click()
{
    // In countdown mode this button is hidden, so clicks do nothing.
    if (FReportMode) close();
}

void TFormShutdown::Warn(int id) { ShowMessageDlg(Text(id), mtError, {mbOK}); }

// Warns with text 74 when no burner program is found, and with 190 when no arguments can be built
// from the outputs.
void TFormShutdown::StartDiscBurner()
{
    const std::string program = siblings::BurnerProgram();
    if (program.empty()) return Warn(74);
    const auto arguments = siblings::BurnerArguments(FOutputFiles);
    if (arguments.empty()) return Warn(190);
    siblings::Launch(program, arguments);
}

void TFormShutdown::StartDeviceUploader(unsigned code)
{
    const std::string program = siblings::UploaderProgram();
    if (program.empty()) return Warn(73);
    // The report passes its own window id as the handle.
    siblings::Launch(program, siblings::UploaderArguments(code, siblings::ReportSendsAuto(FProfileId, code),
                                                          FOutputFiles, static_cast<uint64_t>(winId())));
}
