/*
 * Draws and guards the device tree, a two-level QTreeWidget whose top-level rows are categories
 * and whose children are devices. The delegate paints every row itself from the item's selection,
 * its parent and the picture index stored under ImageRole, and fixes each row's height. The guard
 * filters mouse presses on the viewport and watches currentItemChanged, so the rule passed in
 * decides where the current row may go, and refused moves are undone. The devicetree functions
 * hold the tree rules that both classes and the window share.
 */
#include "wizard/device/DeviceTreeDelegate.h"

#include "wizard/device/DevicePictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace devicetree {

bool IsCategory(const QTreeWidgetItem* item) { return item && !item->parent(); }

// A move is refused only when `to` is `from`'s own parent. Moving from a device row to its own
// category is refused, to any other category it is allowed, and with either end null the move is
// allowed.
bool MayMove(const QTreeWidgetItem* from, const QTreeWidgetItem* to) { return !(from && to && from->parent() == to); }

bool HasSelectedChild(const QTreeWidgetItem* item)
{
    if (!item) return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->isSelected()) return true;
    return false;
}

// The width adds the caption start, the widest bold caption rounded up, the scroll bar's width and
// the frame on both sides. For example, a widest caption of 120.3 px gives 25 + 121 plus the bar
// and the frames.
int WidthForCategories(const QTreeWidget* tree, const QStringList& categories)
{
    QFont bold = tree->font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    qreal widest = 0;
    for (const QString& caption : categories) widest = std::max(widest, metrics.horizontalAdvance(caption));
    return CaptionLeft + static_cast<int>(std::ceil(widest)) +
           tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 2 * tree->frameWidth();
}

}  // namespace devicetree

namespace {

const QColor kSelectedRow(123, 123, 123);
const QColor kCategoryRow(232, 232, 232);
constexpr int kImageSlot = 20;  // the width the row's picture column takes before its text
// Ties the header's CaptionLeft to the drawing below: the text rectangle starts 20 + 3 px in and
// the caption 2 px further, 25 in all.
static_assert(devicetree::CaptionLeft == kImageSlot + 3 + 2);

}  // namespace

DeviceTreeDelegate::DeviceTreeDelegate(QTreeWidget* tree, const QList<QPixmap>* devices,
                                       const QList<QPixmap>* plusMinus, std::function<int()> rightEdge)
    : QStyledItemDelegate(tree), FTree(tree), FDevices(devices), FPlusMinus(plusMinus), FRightEdge(std::move(rightEdge))
{
}

void DeviceTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QTreeWidgetItem* item = FTree->itemFromIndex(index);
    if (!item) return;
    const bool category = devicetree::IsCategory(item);
    const bool selected = item->isSelected();
    const bool holdsSelection = devicetree::HasSelectedChild(item);

    // Every row ends at the same x given by the callback, whatever its own rectangle's width;
    // without a callback the row's rectangle decides.
    const int right = FRightEdge ? FRightEdge() : option.rect.right();
    // The coloured band starts at x 2 and 4 px below the row's top, leaving a strip of base colour
    // between consecutive rows.
    const QRect row(QPoint(2, option.rect.top() + 4), QPoint(right, option.rect.bottom()));
    const QRect text(option.rect.left() + kImageSlot + 3, option.rect.top(), option.rect.width(), option.rect.height());

    painter->save();
    QFont font = option.font;
    QColor fill = option.palette.color(QPalette::Base);
    QColor ink = option.palette.color(QPalette::Text);
    // A category holding the selected device is drawn bold on the plain base colour. Only the
    // selected row itself gets the dark fill with white ink. Any other category gets the light
    // grey fill.
    if (selected || holdsSelection) {
        if (selected) {
            fill = kSelectedRow;
            ink = Qt::white;
        }
        if (category) font.setBold(true);
    } else if (category) {
        fill = kCategoryRow;
    }
    // The whole band first, so nothing of the view's own selection shows around the row.
    painter->fillRect(QRect(0, option.rect.top(), FTree->viewport()->width(), option.rect.height()),
                      option.palette.color(QPalette::Base));
    painter->fillRect(row, fill);
    painter->setFont(font);
    painter->setPen(ink);
    // The caption starts 2 px into the text area and 5 px down. Its width is clamped at 0 when the
    // right edge lies left of the text.
    const QRect caption(text.left() + 2, text.top() + 5, qMax(0, right - text.left() - 2), text.height() - 5);
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->text(0));

    QPixmap picture;
    if (category && FPlusMinus)
        picture = PictureAt(*FPlusMinus, item->isExpanded() && (selected || holdsSelection) ? 1 : 0);
    else if (!category && FDevices) picture = PictureAt(*FDevices, item->data(0, devicetree::ImageRole).toInt());
    const int pictureWidth = picture.isNull() ? 16 : picture.width();
    // The picture ends 1 px before the text and is centred as a 16 px picture in the band below
    // the 4 px gap. For a 26 px row its top is 4 + (26 - 4 - 16) / 2 = 7 px below the row's top.
    if (!picture.isNull())
        painter->drawPixmap(QRect(text.left() - pictureWidth - 1, text.top() + 4 + (text.height() - 4 - 16) / 2,
                                  pictureWidth, picture.height()),
                            picture);
    painter->restore();
}

QSize DeviceTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every row is 26 px whatever the font, which the tree's uniform row heights rely on.
    size.setHeight(devicetree::RowHeight);
    return size;
}

// The guard is a child of the tree, so it is destroyed with it. It watches the viewport, because
// mouse presses arrive there and not at the tree.
DeviceTreeGuard::DeviceTreeGuard(QTreeWidget* tree, Rule allow, Moved moved, Clicked clicked)
    : QObject(tree), FTree(tree), FAllow(std::move(allow)), FMoved(std::move(moved)), FClicked(std::move(clicked))
{
    FViewport = tree->viewport();
    FViewport->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { currentChanged(current, previous); });
}

bool DeviceTreeGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FViewport &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* target = FTree->itemAt(at);
        // Returning true swallows a press on a row the rule refuses, so the tree never changes its
        // selection for it.
        if (target && FAllow && !FAllow(FTree->currentItem(), target)) return true;
        // On a category row only a left press acts: it becomes current and the click handler runs
        // at once. Right presses and double clicks are swallowed with no effect, which also keeps
        // a double click from toggling the category.
        if (devicetree::IsCategory(target)) {
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                FTree->setCurrentItem(target);
                if (FClicked) FClicked();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DeviceTreeGuard::currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The setCurrentItem call that reverts a refused move emits currentItemChanged again with the
    // rows swapped. The flag makes that nested call return at once, so the revert is neither
    // checked against the rule nor passed to FMoved.
    if (FReverting) return;
    if (FAllow && !FAllow(previous, current)) {
        FReverting = true;
        FTree->setCurrentItem(previous);
        FReverting = false;
        return;
    }
    // Only changes the rule accepts reach FMoved, which the window uses to open the current row's
    // category.
    if (FMoved) FMoved(current);
}
