#include "app/TFolderBrowseDialog.h"

#include "app/TSkinData.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Texts of the skin's own windows, in the skin's language.
QString skinText(std::string_view key)
{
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
    model_->setReadOnly(false);
    model_->setRootPath(QStringLiteral("/"));

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setRootIndex(model_->index(QStringLiteral("/")));

    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    newFolder_ = buttons->addButton(skinText("MSG_NEWFOLDER"), QDialogButtonBox::ActionRole);
    ok_ = buttons->addButton(skinText("MSG_BTN_OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(skinText("MSG_BTN_CANCEL"), QDialogButtonBox::RejectRole);
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(newFolder_, &QPushButton::clicked, this, &TFolderBrowseDialog::newFolder);
    // Folders are read in the background: the selection is brought into view once they are.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] { tree_->scrollTo(tree_->currentIndex()); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectionChanged(current); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    if (!initialFolder.empty()) SelectFolder(initialFolder);
}

void TFolderBrowseDialog::SelectFolder(const std::string& path)
{
    const QModelIndex index = model_->index(QString::fromStdString(path));
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
    selectionChanged(index);
}

void TFolderBrowseDialog::selectionChanged(const QModelIndex& current)
{
    const std::string path = current.isValid() ? model_->filePath(current).toStdString() : std::string();
    accepted_ = QORVELUTILS::SelectDirectoryAccepts(path, options_) ? path : std::string();
    ok_->setEnabled(!accepted_.empty());
    status_->setText(QString::fromStdString(accepted_));
    newFolder_->setEnabled(current.isValid());
}

void TFolderBrowseDialog::newFolder()
{
    const QModelIndex parent = tree_->currentIndex();
    if (!parent.isValid()) return;
    const QString base = skinText("MSG_NEWFOLDER");
    QString name = base;
    for (int n = 2; QDir(model_->filePath(parent)).exists(name) && n < 1000; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    const QModelIndex created = model_->mkdir(parent, name);
    if (!created.isValid()) return;
    tree_->setCurrentIndex(created);
    tree_->edit(created);
}
