#include "app/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetricsF>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

// Room the list's items take besides their text: the item's margins and a scroll bar.
constexpr int kListMargins = 8;

}  // namespace

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent)
{
    // Every change of the entries or of the choice may change what fits.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { refit(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { refit(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { refit(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { refit(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { refit(); });
}

bool ElidingComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange && !settingToolTip_) designToolTip_ = toolTip();
    return QComboBox::event(event);
}

QRect ElidingComboBox::textRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the chosen entry's icon at the field's start and moves the text past it,
    // clipped where the field ends.
    if (!option.currentIcon.isNull()) field.setLeft(field.left() + option.iconSize.width() + 4);
    return field.adjusted(1, 0, -1, 0);
}

void ElidingComboBox::setShowsPaths(bool paths)
{
    paths_ = paths;
    refit();
    update();
}

// As the box draws it: the font's widths have fractions, so a text whose rounded width just
// fits may still be shortened.
QString ElidingComboBox::elided(const QString& text) const
{
    const int room = textRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (!paths_) return metrics.elidedText(text, Qt::ElideRight, room);
    if (metrics.elidedText(text, Qt::ElideRight, room) == text) return text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QString last = text.mid(slash);
        const QString ellipsis(QChar(0x2026));
        // The start gets what the last folder leaves, a letter less until the whole fits.
        QString start = text.left(slash);
        for (start.chop(1); !start.isEmpty(); start.chop(1)) {
            if (start.back().isHighSurrogate()) continue;  // never half a character
            const QString shown = start + ellipsis + last;
            if (metrics.elidedText(shown, Qt::ElideRight, room) == shown) return shown;
        }
    }
    return metrics.elidedText(text, Qt::ElideMiddle, room);
}

QString ElidingComboBox::shownText() const { return elided(currentText()); }

bool ElidingComboBox::currentTextElided() const { return shownText() != currentText(); }

void ElidingComboBox::refit()
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int scrollBar = count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    view()->setMinimumWidth(static_cast<int>(std::ceil(widest)) + kListMargins + scrollBar);
    const QString own = currentIndex() >= 0 ? itemData(currentIndex(), Qt::ToolTipRole).toString() : QString();
    const QString tip = currentTextElided() ? (own.isEmpty() ? currentText() : own) : designToolTip_;
    if (tip == toolTip()) return;
    settingToolTip_ = true;
    setToolTip(tip);
    settingToolTip_ = false;
}

void ElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    option.currentText = elided(option.currentText);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    refit();
}

void ElidingComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refit();
}
