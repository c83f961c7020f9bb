/*
 * Builds and drives the folder chooser. A QFileSystemModel rooted at "/" lists only folders, and
 * the tree shows only its name column. Each change of the current index goes through
 * selectionChanged, which asks SelectDirectoryAccepts whether the option set takes the path and
 * updates accepted_, OK and the status line together. SelectFolder sets revealing_, and the event
 * filter clears it on the first press, wheel turn or key. While it is set, every model load, row
 * insert, layout change and the first show scroll the current row back to the centre.
 */
#include "app/TFolderBrowseDialog.h"

#include "app/TSkinData.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Texts of the skin's own windows, in the skin's language.
QString skinText(std::string_view key)
{
    // Used while SkinData is null, so the dialog still has texts for its buttons.
    static const qorvel::skin::TspResourceStrData builtIn;
    const auto& strings = SkinData ? SkinData->GlobalSkinData.ResourceStrData() : builtIn;
    return QString::fromStdString(strings.GetResStr(key));
}

}  // namespace

TFolderBrowseDialog::TFolderBrowseDialog(const std::string& caption, const std::string& initialFolder,
                                         QorvelSelDirParam options, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), options_(options)
{
    setObjectName(QStringLiteral("FolderBrowseDialog"));
    setWindowTitle(QString::fromStdString(caption));
    resize(360, 420);

    auto* title = new QLabel(QString::fromStdString(caption), this);
    title->setWordWrap(true);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Not read-only, so mkdir in newFolder and renaming in the tree's editor can change the disk.
    model_->setReadOnly(false);
    model_->setRootPath(QStringLiteral("/"));

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Column 0 holds the name; every other column is hidden.
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setRootIndex(model_->index(QStringLiteral("/")));

    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    newFolder_ = buttons->addButton(skinText("MSG_NEWFOLDER"), QDialogButtonBox::ActionRole);
    ok_ = buttons->addButton(skinText("MSG_BTN_OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(skinText("MSG_BTN_CANCEL"), QDialogButtonBox::RejectRole);
    // Stays disabled until selectionChanged meets a folder the options accept.
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(newFolder_, &QPushButton::clicked, this, &TFolderBrowseDialog::newFolder);
    // Folders are read, and their rows sorted, in the background, and the tree gets its final
    // size only when shown: each of these moves the selection's row, which is brought back
    // into view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, &TFolderBrowseDialog::revealSelection);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TFolderBrowseDialog::revealSelection);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TFolderBrowseDialog::revealSelection);
    // Once the user scrolls, clicks or types in the tree, the view is theirs.
    for (QObject* part : {static_cast<QObject*>(tree_), static_cast<QObject*>(tree_->viewport()),
                          static_cast<QObject*>(tree_->verticalScrollBar())})
        part->installEventFilter(this);
    // Follows the current index rather than clicks, so keyboard moves and setCurrentIndex both
    // refresh OK and the status line.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectionChanged(current); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    // Runs last, because SelectFolder uses the tree, the labels and the buttons made above.
    if (!initialFolder.empty()) SelectFolder(initialFolder);
}

void TFolderBrowseDialog::SelectFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    // A folder not made yet (the default output folder of a new user): the nearest one on its
    // path that exists, opened, so the folders to choose from or to make one in are shown.
    fs::path existing = fs::path(path).lexically_normal();
    std::error_code ec;
    while (existing.has_relative_path() && !fs::is_directory(existing, ec)) existing = existing.parent_path();
    const QModelIndex index = model_->index(QString::fromStdString(existing.string()));
    // A path the model cannot index leaves the selection unchanged.
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    // The folder is expanded only when an ancestor was chosen in place of the start folder, so its
    // subfolders are offered.
    if (existing != fs::path(path).lexically_normal()) tree_->expand(index);
    revealing_ = true;
    revealSelection();
    // Judges the folder actually selected, which is the ancestor when the start folder is missing.
    selectionChanged(index);
}

void TFolderBrowseDialog::revealSelection()
{
    // Once the user has cleared revealing_, model updates no longer move the view; only
    // SelectFolder sets it again.
    if (revealing_ && tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TFolderBrowseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the layout has given the tree its size.
    QTimer::singleShot(0, this, &TFolderBrowseDialog::revealSelection);
}

bool TFolderBrowseDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        // Only records that the user has acted; the event still goes on to the tree unchanged.
        case QEvent::KeyPress: revealing_ = false; break;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFolderBrowseDialog::selectionChanged(const QModelIndex& current)
{
    // An invalid index is judged as an empty path.
    const std::string path = current.isValid() ? model_->filePath(current).toStdString() : std::string();
    accepted_ = QORVELUTILS::SelectDirectoryAccepts(path, options_) ? path : std::string();
    // OK and the status line both follow accepted_, so SelectedPath is empty exactly when OK is
    // disabled.
    ok_->setEnabled(!accepted_.empty());
    status_->setText(QString::fromStdString(accepted_));
    // A new folder needs only a selected parent, whether or not that parent is accepted.
    newFolder_->setEnabled(current.isValid());
}

void TFolderBrowseDialog::newFolder()
{
    const QModelIndex parent = tree_->currentIndex();
    if (!parent.isValid()) return;
    const QString base = skinText("MSG_NEWFOLDER");
    QString name = base;
    // Tries the base name, then "(2)", "(3)", and so on. The counter stops at 999, so the loop
    // ends even if every name is taken, and mkdir may then fail.
    for (int n = 2; QDir(model_->filePath(parent)).exists(name) && n < 1000; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    const QModelIndex created = model_->mkdir(parent, name);
    // If mkdir fails, for example because the name exists or permission is denied, the selection
    // stays as it was.
    if (!created.isValid()) return;
    tree_->setCurrentIndex(created);
    // Opens the name editor on the new row so the user can rename it at once.
    tree_->edit(created);
}
