/*
 * A message box whose size follows its text and buttons. SetMessage fills the rich text, links
 * included, then fitMessage grows the form until the measured text fits, and a one-line message is
 * narrowed with FitOneLine. SetDlgType shows one of the four painted icons, or widens the text
 * margins for a custom type. SetButtons and SetButtonsEx create buttons sized to their captions
 * and may widen the form. Every size change goes through setFormSize, which clamps the size, fixes
 * the window to it and reruns layoutControls; the geometry rules come from MessageDlgLayout.
 */
#include "app/TFormMessageDlg.h"

#include "app/BuiltInTexts.h"
#include "app/MessageLinks.h"
#include "app/TLanguageData.h"
#include "app/TNCTFormShadow.h"
#include "platform/lang/FormTranslator.h"
#include "platform/shell/UrlOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace MessageDlgLayout;

namespace {

// The client size of the design; the constructor passes it through ClampFormSize.
constexpr QSize kDesignClient{307, 136};
constexpr int kBevelHeight = 4;
constexpr int kButtonPanelHeight = 42;
constexpr int kCheckLeft = 64;
constexpr int kCheckHeight = 18;
constexpr int kIconLeft = 7;

// The four type icons, drawn for this program: a warning triangle, an error disc, an
// information disc and a question disc.
QPixmap typeIcon(TMsgDlgType type)
{
    // Drawn at the device pixel ratio so the icon stays sharp, while the pixmap still reports
    // IconSize logical pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(IconSize, IconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(4, 4, 40, 40);
    QColor fill, mark = Qt::white;
    QString symbol;
    switch (type) {
        // The triangle brings its own outline and fill, and fill stays invalid, so the disc below
        // is skipped.
        case mtWarning: {
            QPainterPath triangle;
            triangle.moveTo(24, 3);
            triangle.lineTo(45, 42);
            triangle.lineTo(3, 42);
            triangle.closeSubpath();
            p.setPen(QPen(QColor(0x9c, 0x6b, 0x00), 1.5));
            p.setBrush(QColor(0xf6, 0xc3, 0x2b));
            p.drawPath(triangle);
            mark = Qt::black;
            symbol = QStringLiteral("!");
            break;
        }
        case mtError:
            fill = QColor(0xd9, 0x3a, 0x2b);
            // A multiplication sign serves as the cross.
            symbol = QString(QChar(0x00D7));
            break;
        case mtInformation:
            fill = QColor(0x2b, 0x6c, 0xd4);
            symbol = QStringLiteral("i");
            break;
        // mtConfirmation, and any type not listed, gets the question mark.
        default:
            fill = QColor(0x2b, 0x6c, 0xd4);
            symbol = QStringLiteral("?");
            break;
    }
    if (fill.isValid()) {
        p.setPen(QPen(fill.darker(130), 1.5));
        p.setBrush(fill);
        p.drawEllipse(box);
    }
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(type == mtWarning ? 26 : 30);
    p.setFont(font);
    p.setPen(mark);
    // The exclamation mark uses a lower box so it sits in the wide part of the triangle.
    p.drawText(type == mtWarning ? QRectF(4, 12, 40, 30) : box, Qt::AlignCenter, symbol);
    return pixmap;
}

QLabel* makeIcon(QWidget* parent, const char* name, TMsgDlgType type)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(typeIcon(type));
    label->setGeometry(kIconLeft, 21, IconSize, IconSize);
    // Every icon starts hidden; SetDlgType shows the one for the type.
    label->hide();
    return label;
}

// Puts `text` into `document`, its addresses as links.
void fillMessage(QTextDocument& document, const QString& text, const QColor& linkColour)
{
    // Clears any earlier message. Text between links is inserted with an empty format.
    document.clear();
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    qsizetype at = 0;
    for (const auto& link : MessageLinks::FindLinks(text)) {
        // Writes plain text from the end of the previous link up to this link's start, then the
        // link itself as an anchor. For a 13-character text with one link at start 4 and length 5,
        // this writes characters 0–3 plain, 4–8 as a link, and 9–12 plain after the loop.
        cursor.insertText(text.mid(at, link.start - at), plain);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorHref(link.target);
        anchor.setForeground(linkColour);
        anchor.setFontUnderline(true);
        cursor.insertText(text.mid(link.start, link.length), anchor);
        at = link.start + link.length;
    }
    cursor.insertText(text.mid(at), plain);
}

struct TextMeasure {
    int height = 0;
    int lines = 0;
    int widestLine = 0;
};

// The message laid out at `width` pixels, as the rich edit would lay it out.
TextMeasure measure(const QTextDocument& source, int width)
{
    // Works on a clone so width and margin can be set without touching the shown document. The
    // zero margin matches edMsg's own.
    std::unique_ptr<QTextDocument> doc(source.clone());
    doc->setDocumentMargin(0);
    // The width is at least 1, so a zero or negative width still produces a layout.
    doc->setTextWidth(std::max(width, 1));
    TextMeasure m;
    m.height = static_cast<int>(std::ceil(doc->size().height()));
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (!layout) continue;
        m.lines += layout->lineCount();
        for (int i = 0; i < layout->lineCount(); ++i)
            m.widestLine = std::max(m.widestLine, static_cast<int>(std::ceil(layout->lineAt(i).naturalTextWidth())));
    }
    return m;
}

}  // namespace

TFormMessageDlg::TFormMessageDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      siLang1("TFormMessageDlg", LanguageData ? &LanguageData->LangDispatcher : nullptr, builtintexts::MessageDlg)
{
    setObjectName(QStringLiteral("FormMessageDlg"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // The panel is filled with the Base colour, and edMsg's viewport shows it through.
    pnlMain->setAutoFillBackground(true);
    pnlMain->setBackgroundRole(QPalette::Base);

    imgWarning = makeIcon(pnlMain, "imgWarning", mtWarning);
    imgError = makeIcon(pnlMain, "imgError", mtError);
    imgInformation = makeIcon(pnlMain, "imgInformation", mtInformation);
    imgConfirmation = makeIcon(pnlMain, "imgConfirmation", mtConfirmation);

    edMsg = new QTextBrowser(pnlMain);
    edMsg->setObjectName(QStringLiteral("edMsg"));
    edMsg->setFrameShape(QFrame::NoFrame);
    // The browser follows no links itself; anchorClicked goes to LinkClick, which checks the
    // target first.
    edMsg->setOpenLinks(false);
    edMsg->setFocusPolicy(Qt::NoFocus);  // no caret in a read-only text
    edMsg->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // layoutControls turns the vertical scroll bar on only when PlaceMessage says the text must
    // scroll.
    edMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edMsg->document()->setDocumentMargin(0);
    edMsg->viewport()->setCursor(Qt::ArrowCursor);
    edMsg->viewport()->setAutoFillBackground(false);
    edMsg->setGeometry(64, 8, 235, 57);
    connect(edMsg, &QTextBrowser::anchorClicked, this, &TFormMessageDlg::LinkClick);

    chbCheck = new QCheckBox(QStringLiteral("Don't show this message again"), pnlMain);
    chbCheck->setObjectName(QStringLiteral("chbCheck"));
    chbCheck->hide();

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);

    pnlBtns = new QWidget(this);
    pnlBtns->setObjectName(QStringLiteral("pnlBtns"));

    Timer = new QTimer(this);
    // One tick per second; TimerTimer counts FSecondsLeft down.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TFormMessageDlg::TimerTimer);

    FormShadow = new TNCTFormShadow(this);
    FormShadow->SetSkinDataName("FormNoShadow");

    qorvel::lang::FormTranslator::Apply(siLang1, this);
    // Set after Apply; UpdateCaption replaces this title once a type is set.
    setWindowTitle(QStringLiteral("MessageDlg"));
    setFormSize(kDesignClient);
}

TFormMessageDlg::~TFormMessageDlg() = default;

void TFormMessageDlg::setFormSize(QSize size)
{
    // Every resize goes through here, so FFormSize is always a clamped size and the controls
    // always follow it.
    FFormSize = ClampFormSize(size);
    setFixedSize(FFormSize);
    layoutControls();
}

// A hidden check box takes no room below the message.
int TFormMessageDlg::checkHeight() const { return chbCheck->isHidden() ? 0 : kCheckHeight; }

// Never below 1, so measuring never gets a zero width.
int TFormMessageDlg::messageWidth() const { return std::max(FFormSize.width() - FMessageLeft - FMessageRight, 1); }

// The anchors of the design: the panels fill the width, the button row sits at the bottom,
// the check box on the bottom of the message panel and the message between the margins.
void TFormMessageDlg::layoutControls()
{
    const int w = FFormSize.width();
    // The main panel gets what the bevel and the button row leave; at the design size that is 136
    // − 4 − 42 = 90.
    const int panelHeight = FFormSize.height() - kBevelHeight - kButtonPanelHeight;
    pnlMain->setGeometry(0, 0, w, panelHeight);
    Bevel->setGeometry(0, panelHeight, w, kBevelHeight);
    pnlBtns->setGeometry(0, panelHeight + kBevelHeight, w, kButtonPanelHeight);

    for (QLabel* icon : {imgWarning, imgError, imgInformation, imgConfirmation})
        icon->move(kIconLeft, IconTop(panelHeight));
    chbCheck->setGeometry(kCheckLeft, panelHeight - kCheckHeight - 1, w - kCheckLeft - 8, kCheckHeight);

    const int width = messageWidth();
    // Measured at the current message width. PlaceMessage chooses the top, the height and whether
    // the text scrolls when the panel is too short for it.
    const auto place = PlaceMessage(measure(*edMsg->document(), width).height, checkHeight(), panelHeight);
    edMsg->setVerticalScrollBarPolicy(place.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edMsg->setGeometry(FMessageLeft, place.top, width, place.height);

    // ButtonLeft places button i from the whole list of widths, so FButtons and FButtonWidths must
    // stay index-aligned.
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setGeometry(ButtonLeft(w, FButtonWidths, int(i)), ButtonTop(kButtonPanelHeight), FButtonWidths[i],
                                 ButtonHeight);
}

void TFormMessageDlg::fitMessage()
{
    // Growing the form moves the panel and can change the fit, so GrowForMessage is asked again
    // until it returns the same size. The loop is capped at 64 rounds so it always ends.
    for (int step = 0; step < 64; ++step) {
        const QSize before = FFormSize;
        edMsgResizeRequest(measure(*edMsg->document(), messageWidth()).height);
        if (FFormSize == before) break;
    }
}

void TFormMessageDlg::edMsgResizeRequest(int height)
{
    // The panel height at the current size, computed as in layoutControls.
    const int panelHeight = FFormSize.height() - kBevelHeight - kButtonPanelHeight;
    setFormSize(GrowForMessage(FFormSize, height, checkHeight(), panelHeight));
}

void TFormMessageDlg::SetTimeout(int seconds)
{
    // Zero or a negative value means no countdown, because showEvent starts the timer only for a
    // positive value.
    FSecondsLeft = seconds;
    UpdateCaption();
}

void TFormMessageDlg::SetMessage(const std::string& text)
{
    QString message = QString::fromStdString(text);
    // "\r\n" is replaced before lone '\r', so a Windows line end becomes one newline rather than
    // two.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fillMessage(*edMsg->document(), message, palette().color(QPalette::Link));
    // The cursor goes to the start, so the view is not left scrolled into the text.
    edMsg->moveCursor(QTextCursor::Start);
    fitMessage();
    const TextMeasure m = measure(*edMsg->document(), messageWidth());
    // For a single line, FitOneLine narrows the form to the line's used width, and the fit runs
    // again for that width.
    if (m.lines == 1) {
        setFormSize(FitOneLine(FFormSize, messageWidth(), m.widestLine));
        fitMessage();
    }
}

void TFormMessageDlg::SetDlgType(TMsgDlgType dlgType)
{
    QLabel* icons[] = {imgWarning, imgError, imgInformation, imgConfirmation};
    // icons is indexed by the type value, so every type HasTypeIcon accepts must have the value of
    // its icon's position: warning, error, information, confirmation.
    if (HasTypeIcon(dlgType)) {
        FDlgType = dlgType;
        icons[dlgType]->show();
    } else {
        FDlgType = mtCustom;
        // Without an icon the text takes 2 × Margin on both sides, taking the icon's room.
        FMessageLeft = 2 * Margin;
        FMessageRight = 2 * Margin;
    }
    // The margins may have changed, so the layout, the fit and the caption are all redone.
    layoutControls();
    fitMessage();
    UpdateCaption();
}

void TFormMessageDlg::UpdateCaption()
{
    const std::string_view key = TypeCaptionKey(TMsgDlgType(FDlgType));
    // A type with no caption key uses the application's display name.
    const std::string base = key.empty() ? QGuiApplication::applicationDisplayName().toStdString() : Text(key);
    setWindowTitle(QString::fromStdString(Caption(base, FSecondsLeft)));
}

void TFormMessageDlg::SetButtons(TMsgDlgButtons buttons)
{
    auto specs = StandardButtons(buttons);
    // Standard buttons ask FocusIndex for index 0 within their count.
    createButtons(specs, FocusIndex(0, static_cast<int>(specs.size())));
}

void TFormMessageDlg::SetButtonsEx(TMsgDlgButtonsEx buttons, const std::vector<std::string>* captions, int defaultIndex,
                                   int escapeIndex)
{
    // Kept for reject, which turns Esc into this button's result.
    FEscapeIndex = escapeIndex;
    static const std::vector<std::string> none;
    // With no captions, an empty list is passed.
    auto specs = ExtendedButtons(buttons, captions ? *captions : none);
    createButtons(specs, FocusIndex(defaultIndex, static_cast<int>(specs.size())));
}

void TFormMessageDlg::createButtons(const std::vector<ButtonSpec>& specs, std::optional<int> focus)
{
    for (const auto& spec : specs) {
        auto* button = new QPushButton(pnlBtns);
        button->setObjectName(QStringLiteral("resizebutton"));
        button->setText(QString::fromStdString(spec.textKey.empty() ? spec.caption : Text(spec.textKey)));
        // The modal result is kept in "Tag"; ButtonClick and reject read it back.
        button->setProperty("Tag", spec.modalResult);
        // Measured with the font the skin style gives the button, which is what gets drawn.
        button->ensurePolished();
        const int width = ButtonWidthFor(button->fontMetrics().horizontalAdvance(button->text()));
        button->setFixedSize(width, ButtonHeight);
        FButtonWidths.push_back(width);
        button->show();
        // Each lambda captures its own button, so ButtonClick knows which one was pressed.
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
        FButtons.push_back(button);
    }
    // Only an index that is present makes a default button; otherwise FocusedButton returns null.
    FFocusIndex = focus;
    if (focus) {
        FButtons[size_t(*focus)]->setDefault(true);
        FButtons[size_t(*focus)]->setFocus();
    }
    int needed = MinimumClientWidth(FButtonWidths);
    // The check box's caption is as long as the language makes it: the box widens for it.
    if (!chbCheck->isHidden()) needed = std::max(needed, kCheckLeft + chbCheck->sizeHint().width() + 8);
    // The form is only widened, never narrowed. A wider form wraps differently, so the fit runs
    // again.
    if (FFormSize.width() < needed) {
        setFormSize({needed, FFormSize.height()});
        fitMessage();
    }
    layoutControls();
}

QPushButton* TFormMessageDlg::FocusedButton() const { return FFocusIndex ? FButtons[size_t(*FFocusIndex)] : nullptr; }

void TFormMessageDlg::ButtonClick(QPushButton* sender)
{
    // Closes the dialog with the button's Tag as its result.
    if (sender) done(sender->property("Tag").toInt());
}

void TFormMessageDlg::LinkClick(const QUrl& link)
{
    const std::string url = link.toString(QUrl::FullyEncoded).toStdString();
    // Only targets that IsOpenable accepts are handed to the desktop.
    if (MessageLinks::IsOpenable(url)) qorvel::shell::openWithDesktop(url);
}

void TFormMessageDlg::TimerTimer()
{
    --FSecondsLeft;
    // At zero the box closes as mrCancel; the caption is still updated with the count.
    if (FSecondsLeft <= 0) {
        Timer->stop();
        done(mrCancel);
    }
    UpdateCaption();
}

void TFormMessageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show starts the timer again with the seconds still left.
    if (FSecondsLeft > 0) Timer->start();
    // Each show opens the message at its top.
    edMsg->verticalScrollBar()->setValue(0);
    // The focus is set again once the window is shown.
    if (QPushButton* focused = FocusedButton()) focused->setFocus();
}

void TFormMessageDlg::reject()
{
    std::vector<int> results;
    for (QPushButton* b : FButtons) results.push_back(b->property("Tag").toInt());
    // Esc and the window's close button both come here. When EscapeResult gives no answer, the
    // dialog stays open.
    if (auto answer = EscapeResult(results, FEscapeIndex)) done(*answer);
}
