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
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

bool ElidingComboBox::currentTextElided() const
{
    // As the box draws it: the font's widths have fractions, so a text whose rounded width
    // just fits may still be shortened.
    const QString text = currentText();
    return fontMetrics().elidedText(text, Qt::ElideRight, textRect().width()) != text;
}

void ElidingComboBox::refit()
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int scrollBar = count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    view()->setMinimumWidth(static_cast<int>(std::ceil(widest)) + kListMargins + scrollBar);
    const QString tip = currentTextElided() ? currentText() : designToolTip_;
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
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, textRect().width());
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
