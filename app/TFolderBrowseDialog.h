#pragma once

#include "app/QorvelSelectDirectory.h"

#include <QDialog>

#include <string>

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

// The folder browser of SelectDirectory: the file system's folders as a tree from the root, the
// caller's caption above it, and a status line below. OK is enabled only while the selected
// folder is one the option set accepts, whose path the status line then shows. The start
// folder is selected and kept in view while the tree is read, until the user takes over; a
// start folder that does not exist yet opens the nearest one on its path that does, expanded.
class TFolderBrowseDialog : public QDialog {
    Q_OBJECT

public:
    TFolderBrowseDialog(const std::string& caption, const std::string& initialFolder, QorvelSelDirParam options,
                        QWidget* owner);

    // The selected folder when OK may be pressed, else an empty text.
    std::string SelectedPath() const { return accepted_; }
    // Selects `path` in the tree, as a click on it would.
    void SelectFolder(const std::string& path);

    QPushButton* okButton() const { return ok_; }
    QLabel* statusLabel() const { return status_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void selectionChanged(const QModelIndex& current);
    void newFolder();
    // Scrolls the selection into view unless the user has moved the view since it was made.
    void revealSelection();

    QorvelSelDirParam options_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QPushButton* ok_;
    QPushButton* newFolder_;
    std::string accepted_;
    bool revealing_ = false;
};
