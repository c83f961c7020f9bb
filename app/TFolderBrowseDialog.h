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
// folder is one the option set accepts, whose path the status line then shows.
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

private:
    void selectionChanged(const QModelIndex& current);
    void newFolder();

    QorvelSelDirParam options_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLabel* status_;
    QPushButton* ok_;
    QPushButton* newFolder_;
    std::string accepted_;
};
