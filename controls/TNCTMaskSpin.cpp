/*
 * Wraps a time model in a masked line edit with two spin buttons laid over its right end. Keys,
 * clicks, wheel and buttons go through the model, and render() writes the model's text back and
 * reselects its current field. Typing is not read key by key: keys restart a clock, a repeating
 * 200 ms timer marks typing as pending, and applyTyping() parses the displayed text when the timer
 * fires or when any getter asks for the value. An optional skin supplies button pictures and the
 * edit's font and colours.
 */
#include "controls/TNCTMaskSpin.h"

#include "platform/skin/SkinValues.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace qorvel::controls {

namespace {

// Qt input masks, in which 9 requires a digit and ";0" makes '0' the blank character; the default
// branch shows three millisecond digits.
QString maskFor(timeFormat format)
{
    switch (format) {
        case timeFormat::hhmmsszz: return QStringLiteral("99:99:99.99;0");
        case timeFormat::hhmmssz: return QStringLiteral("99:99:99.9;0");
        case timeFormat::hhmmss: return QStringLiteral("99:99:99;0");
        default: return QStringLiteral("99:99:99.999;0");
    }
}

// The style's scroll bar width, so the spin buttons are as wide as a scroll bar.
int buttonWidth(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

}  // namespace

TNCTMaskSpin::TNCTMaskSpin(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The edit covers the whole widget, so the widget itself need not clear its background.
    setAttribute(Qt::WA_OpaquePaintEvent);

    edit_ = new QLineEdit(this);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setCursor(Qt::ArrowCursor);
    // Routes the edit's key, mouse-release and focus-in events through eventFilter before the edit
    // sees them.
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    // textChanged also fires for the control's own setText calls, whereas textEdited fires only
    // for user edits.
    connect(edit_, &QLineEdit::textChanged, this, [this] { textChanged(); });
    // Pasting edits the text without a key press: it is typing too.
    connect(edit_, &QLineEdit::textEdited, this, [this] { markTyping(); });
    // The mask is set before the first render so the rendered text is laid into it.
    setEditMask();
    render();

    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
        // A held button keeps emitting clicked, and NoFocus leaves the keyboard focus in the edit.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, button] { spinStep(button == up_ ? 1 : -1); });
    }

    // The timer repeats, so it polls every 200 ms until applyTyping stops it.
    typingTimer_.setInterval(200);
    connect(&typingTimer_, &QTimer::timeout, this, [this] { typingTick(); });
    // Started here so that lastKey_.elapsed() is valid before the first key.
    lastKey_.start();
    layOut();
}

TNCTMaskSpin::~TNCTMaskSpin() = default;

void TNCTMaskSpin::SetSkinData(skin::TspSkinData* skinData)
{
    // Setting the same skin again does nothing.
    if (skinData == SkinData()) return;
    // The old subscription is dropped first, so only the current skin's changes call back. A null
    // skin still runs ChangeSkinData to restore the plain look.
    skinListener_.Reset();
    if (skinData) skinListener_ = skinData->AddChangeListener([this] { ChangeSkinData(); });
    ChangeSkinData();
}

void TNCTMaskSpin::SetUseSkinFont(bool flag)
{
    useSkinFont_ = flag;
    ChangeSkinData();
}

void TNCTMaskSpin::ChangeSkinData()
{
    using skin::TspDataSkinKeptControl;
    const skin::TspSkinData* skinData = SkinData();
    const auto* updown = skinData ? skinData->FindCtrl<TspDataSkinKeptControl>("vupdown") : nullptr;
    // Returns a null image when there is no skin, no "vupdown" look or no such key.
    auto part = [&](const char* key) {
        return updown && updown->HasKey(key) ? skinData->PicturePart(updown->PictureIndex, updown->ReadRect(key))
                                             : QImage();
    };
    const QImage upNormal = part("upbuttonrect");
    const QImage downNormal = part("downbuttonrect");
    // Both normal pictures must exist. Otherwise both buttons fall back to plain arrows, so one
    // skinned button is never mixed with one plain button.
    skinnedButtons_ = !upNormal.isNull() && !downNormal.isNull();
    for (QToolButton* button : {up_, down_}) {
        const bool isUp = button == up_;
        if (!skinnedButtons_) {
            button->setIcon(QIcon());
            button->setStyleSheet(QString());
            button->setArrowType(isUp ? Qt::UpArrow : Qt::DownArrow);
            continue;
        }
        // The look's pictures for the normal, hovered and disabled button, drawn edge to edge.
        QIcon icon(QPixmap::fromImage(isUp ? upNormal : downNormal));
        const QImage active = part(isUp ? "activeupbuttonrect" : "activedownbuttonrect");
        const QImage disabled = part(isUp ? "disabledupbuttonrect" : "disableddownbuttonrect");
        // The hovered and disabled pictures are optional; without them the icon derives those
        // modes from the normal picture.
        if (!active.isNull()) icon.addPixmap(QPixmap::fromImage(active), QIcon::Active);
        if (!disabled.isNull()) icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
        button->setArrowType(Qt::NoArrow);
        button->setIcon(icon);
        // Without border or padding, the picture fills the button; layOut then sets the icon size
        // to the button size.
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; margin: 0; }"));
    }

    const auto* editLook = skinData ? skinData->FindCtrl<TspDataSkinKeptControl>("edit") : nullptr;
    QPalette palette = edit_->palette();
    if (useSkinFont_ && editLook && editLook->HasKey("fontname")) {
        QFont font(QString::fromStdString(editLook->ReadString("fontname")));
        // The height is used only when positive; otherwise the font keeps its default size.
        if (int height = editLook->ReadInteger("fontheight"); height > 0) font.setPixelSize(height);
        edit_->setFont(font);
        if (editLook->HasKey("fontcolor"))
            palette.setColor(QPalette::Text, skin::toQColor(editLook->ReadInteger("fontcolor")));
        if (editLook->HasKey("disabledfontcolor"))
            palette.setColor(QPalette::Disabled, QPalette::Text,
                             skin::toQColor(editLook->ReadInteger("disabledfontcolor")));
    } else {
        edit_->setFont(font());
        // Without the skin font, the edit takes the widget's own font and palette, dropping any
        // earlier skin colours.
        palette = this->palette();
    }
    edit_->setPalette(palette);
    // Rerun so that skinned buttons get their icon size and plain ones keep theirs.
    layOut();
}

QSize TNCTMaskSpin::sizeHint() const
{
    const QSize editHint = edit_->sizeHint();
    // Room for a full-width sample plus the button and 16 pixels, whatever format is set; the
    // height floor of 16 matches layOut's minimum.
    const int text = edit_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000"));
    return {text + buttonWidth(this) + 16, std::max(editHint.height(), 16)};
}

void TNCTMaskSpin::setEditMask()
{
    edit_->setInputMask(maskFor(model_.format()));
    // A new mask resets the selection to the model's default field.
    model_.selectDefaultField();
    selectInEdit();
}

void TNCTMaskSpin::render(bool onlyWhenDifferent)
{
    const QString text = QString::fromStdString(model_.render());
    // Skipping unchanged text avoids a textChanged and therefore an onChange.
    if (onlyWhenDifferent && text == edit_->displayText()) return;
    // Because the timer is idle here, this fires textChanged and so onChange; while typing is
    // pending, that call does nothing.
    edit_->setText(text);
    selectInEdit();  // setText drops the selection even when the text stays
}

void TNCTMaskSpin::selectInEdit() { edit_->setSelection(model_.selectionStart(), model_.selectionLength()); }

// Every update of the spin position re-applies the selected field's rest limit and the bounds.
void TNCTMaskSpin::syncSpinPosition()
{
    model_.reapplyLimits();
    render();
}

int32_t TNCTMaskSpin::getValue()
{
    // Pending typing is read first, so the value matches what the edit shows; this is why the
    // getters are not const.
    if (typingPending()) applyTyping();
    return model_.value();
}

void TNCTMaskSpin::setValue(int32_t v)
{
    model_.setValue(v);
    syncSpinPosition();
    render(true);
}

void TNCTMaskSpin::setMinValue(int32_t m)
{
    const int32_t before = model_.value();
    model_.setMinValue(m);
    // The edit is rewritten only when the new bound changed the model's value.
    if (model_.value() != before) setValue(model_.value());
}

void TNCTMaskSpin::setMaxValue(int32_t m)
{
    const int32_t before = model_.value();
    model_.setMaxValue(m);
    if (model_.value() != before) setValue(model_.value());
}

int32_t TNCTMaskSpin::getHour()
{
    // Called only for its side effect of reading pending typing.
    getValue();
    return model_.hour();
}

int32_t TNCTMaskSpin::getMin()
{
    getValue();
    return model_.minute();
}

int32_t TNCTMaskSpin::getSec()
{
    getValue();
    return model_.second();
}

int32_t TNCTMaskSpin::getMSec()
{
    getValue();
    return model_.msec();
}

void TNCTMaskSpin::setHour(int32_t v)
{
    model_.setHour(v);
    render();
}

void TNCTMaskSpin::setMin(int32_t v)
{
    model_.setMin(v);
    render();
}

void TNCTMaskSpin::setSec(int32_t v)
{
    model_.setSec(v);
    render();
}

void TNCTMaskSpin::setMSec(int32_t v)
{
    model_.setMSec(v);
    render();
}

void TNCTMaskSpin::setFormat(timeFormat f)
{
    model_.setFormat(f);
    setEditMask();
}

void TNCTMaskSpin::setSelection(TNCTMaskSpinSelection field)
{
    // The edit reselects only when the model accepted the field.
    if (model_.setSelection(field)) selectInEdit();
}

std::string TNCTMaskSpin::getNextTime(int32_t delta)
{
    getValue();
    const std::string text = model_.getNextTime(delta);
    // Pushes the model's value, as left by getNextTime, back through setValue so limits are
    // reapplied and the edit shows it.
    setValue(model_.value());
    return text;
}

std::string TNCTMaskSpin::getDuration(int32_t end)
{
    getValue();
    return model_.getDuration(end);
}

// Reads the displayed text even when no typing is pending.
void TNCTMaskSpin::refreshValue() { applyTyping(); }

void TNCTMaskSpin::spinStep(int step)
{
    // Typing not yet read is read first, so the step counts from what the user sees.
    if (typingPending()) applyTyping();
    // Renders only when the model reports that the step changed something.
    if (model_.spinStep(step)) render();
}

void TNCTMaskSpin::markTyping()
{
    lastKey_.restart();
    // The timer starts only when idle, so a burst is read at the first 200 ms tick after its first
    // key, not after its last.
    if (!typingTimer_.isActive()) typingTimer_.start();
}

void TNCTMaskSpin::typingTick()
{
    // lastKey_ counts from the latest key. For keys at 0 and 150 ms, the tick at 200 ms sees 50 ms
    // elapsed and applies; only a key within 2 ms of a tick postpones the read to the next tick.
    if (lastKey_.elapsed() < 2) return;
    applyTyping();
}

void TNCTMaskSpin::applyTyping()
{
    // Stopping the timer first makes typingPending() false, so the setText in the following render
    // reaches textChanged normally.
    typingTimer_.stop();
    if (!model_.applyTyping(edit_->displayText().toStdString())) {
        // Text the model rejects is overwritten with the model's own rendering, and no onChange is
        // raised here.
        render();
        return;
    }
    render();
    selectInEdit();
    syncSpinPosition();
    if (onChange) onChange();
}

void TNCTMaskSpin::textChanged()
{
    // While typing is pending, the text changes come from the user; they are reported once by
    // applyTyping.
    if (typingPending()) return;
    selectInEdit();
    if (onChange) onChange();
}

int TNCTMaskSpin::editSelectionStart() const
{
    // Without a selection, the caret position stands in as the start.
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

bool TNCTMaskSpin::editKeyPress(QKeyEvent* key)
{
    // The model first learns where the edit's selection is, so each key and step applies to the
    // field under the caret.
    model_.setPosInEdit(static_cast<int>(edit_->selectedText().size()), editSelectionStart(), 1);
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Digits are typed over, never erased; the key still counts as typing.
            markTyping();
            return true;
        case Qt::Key_Up: spinStep(1); return true;
        case Qt::Key_Down: spinStep(-1); return true;
        default: break;
    }
    const QString text = key->text();
    // Multi-character input and Ctrl or Alt chords pass to the edit untouched.
    if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const char16_t c = text.front().unicode();
    const QString separator = QLocale().decimalPoint();
    // A locale decimal point that is not a single character falls back to '.'.
    const char decimal = separator.size() == 1 ? static_cast<char>(separator.front().toLatin1()) : '.';
    // Characters outside Latin-1 or refused by the model beep and are swallowed. Valid ones count
    // as typing and go on to the edit, which types over the digit under the caret.
    if (c > 255 || !MaskSpinModel::isValidChar(static_cast<unsigned char>(c), decimal)) {
        QApplication::beep();
        return true;
    }
    markTyping();
    return false;
}

void TNCTMaskSpin::editMouseRelease()
{
    if (const auto field =
            MaskSpinModel::fieldAtClick(static_cast<int>(edit_->selectedText().size()), editSelectionStart())) {
        model_.storeSelection(*field);
        selectInEdit();
    }
}

bool TNCTMaskSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        switch (event->type()) {
            case QEvent::KeyPress: return editKeyPress(static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonRelease:
                // After the edit has placed its caret.
                QTimer::singleShot(0, this, [this] { editMouseRelease(); });
                break;
            case QEvent::FocusIn:
                // Deferred so that it runs after the edit has handled the focus itself and set its
                // own selection; the field under the caret then becomes the selected one.
                QTimer::singleShot(0, this, [this] {
                    model_.setPosInEdit(static_cast<int>(edit_->selectedText().size()), editSelectionStart(), 0);
                    selectInEdit();
                    update();
                });
                break;
            default: break;
        }
    }
    // Returns false from the base class, so every other event, and these three, still reach the
    // edit.
    return QWidget::eventFilter(watched, event);
}

void TNCTMaskSpin::wheelEvent(QWheelEvent* event)
{
    // Always accepted, so the wheel never scrolls a parent, even while typing is pending and the
    // step is dropped.
    event->accept();
    if (typingPending()) return;
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool oneModifier =
        (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) && event->buttons() == Qt::NoButton;
    // Shift turns a vertical wheel into a horizontal one on some platforms.
    const QPoint delta = event->angleDelta();
    const int steps = delta.y() != 0 ? delta.y() : delta.x();
    model_.incrementSelected(MaskSpinModel::wheelUnits(steps, oneModifier));
    model_.reapplyLimits();
    // The wheel path reapplies the limits itself instead of calling syncSpinPosition, and writes
    // the text only when it changed.
    render(true);
}

void TNCTMaskSpin::mousePressEvent(QMouseEvent* event)
{
    // A click on the widget outside the edit and buttons still puts the caret in the edit.
    edit_->setFocus(Qt::MouseFocusReason);
    update();
    QWidget::mousePressEvent(event);
}

void TNCTMaskSpin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TNCTMaskSpin::layOut()
{
    // resize() below re-enters through resizeEvent; the flag makes that inner call return at once.
    if (resizing_) return;
    resizing_ = true;
    const int w = buttonWidth(this);
    QSize size = this->size();
    if (size.height() < 16) size.setHeight(16);
    // Too narrow a widget is widened past the minimum; for example, a button width of 16 and a
    // width of 10 give a width of 23.
    if (size.width() < w + 2) size.setWidth(w + 7);
    if (size != this->size()) resize(size);
    edit_->setGeometry(0, 0, size.width(), size.height());
    // The right text margin keeps the digits out from under the buttons.
    edit_->setTextMargins(0, 0, w + 2, 0);
    // The buttons share the height less a 1-pixel top and bottom inset. At height 25, half is 11,
    // so up is 11 pixels high at y 1 and down is 12 pixels high at y 12.
    const int half = (size.height() - 2) / 2;
    up_->setGeometry(size.width() - w - 2, 1, w, half);
    down_->setGeometry(size.width() - w - 2, 1 + half, w, size.height() - 2 - half);
    if (skinnedButtons_) {
        up_->setIconSize(up_->size());
        down_->setIconSize(down_->size());
    }
    resizing_ = false;
}

void TNCTMaskSpin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabled, the edit shows plain text; enabled again, the mask and its default field.
        if (isEnabled()) setEditMask();
        else edit_->setInputMask(QString());
        // Shows the text again under the new mask, or under no mask when disabled.
        render();
    }
    QWidget::changeEvent(event);
}

}  // namespace qorvel::controls
