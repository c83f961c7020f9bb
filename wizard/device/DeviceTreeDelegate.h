#pragma once

#include <QList>
#include <QStringList>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// What a device tree row carries besides its caption.
namespace devicetree {
inline constexpr int PositionRole = Qt::UserRole;   // a device row's catalogue position
inline constexpr int ImageRole = Qt::UserRole + 1;  // a device row's picture index
inline constexpr int RowHeight = 26;
// Where a row's caption starts, from the row's left edge: after its picture or plus and minus.
inline constexpr int CaptionLeft = 25;

// The tree's width at which each of `categories` fits whole in bold, as the row holding the
// chosen device shows it, beside the tree's vertical scroll bar.
int WidthForCategories(const QTreeWidget* tree, const QStringList& categories);

bool IsCategory(const QTreeWidgetItem* item);
// One of the row's direct children is selected.
bool HasSelectedChild(const QTreeWidgetItem* item);
// The selection may move from `from` to `to` unless `to` is the category holding `from`.
bool MayMove(const QTreeWidgetItem* from, const QTreeWidgetItem* to);
}  // namespace devicetree

// Draws the device tree's rows: category rows shaded with their plus or minus, device rows with
// their small picture, the selected row and the category holding it marked.
class DeviceTreeDelegate : public QStyledItemDelegate {
public:
    // `devices` (16 x 16, by picture index) and `plusMinus` are the window's lists; `rightEdge`
    // gives the x where every row ends (the panel's width less a margin).
    DeviceTreeDelegate(QTreeWidget* tree, const QList<QPixmap>* devices, const QList<QPixmap>* plusMinus,
                       std::function<int()> rightEdge);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTreeWidget* FTree;
    const QList<QPixmap>* FDevices;
    const QList<QPixmap>* FPlusMinus;
    std::function<int()> FRightEdge;
};

// Keeps the selection on the device rows: a press on a row the selection may not move to is
// ignored, and a move by key or by code that is refused goes straight back; every accepted
// change of the current row is passed on. A press on a category row makes it current and then
// counts as a click at once, so whatever the category's opening selects stays selected.
class DeviceTreeGuard : public QObject {
public:
    using Rule = std::function<bool(const QTreeWidgetItem* from, const QTreeWidgetItem* to)>;
    using Moved = std::function<void(QTreeWidgetItem* current)>;

    using Clicked = std::function<void()>;

    DeviceTreeGuard(QTreeWidget* tree, Rule allow, Moved moved, Clicked clicked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

    QTreeWidget* FTree;
    // Compared against instead of asking the tree: the viewport still sends events while the
    // tree is being destroyed, when the tree can no longer be asked anything.
    QWidget* FViewport = nullptr;
    Rule FAllow;
    Moved FMoved;
    Clicked FClicked;
    bool FReverting = false;
};
