/*
 * Decides which folders the browser may accept and runs the browser as a modal dialog.
 * SelectDirectoryAccepts requires an absolute path to an existing folder. It then looks up the
 * folder's volume through the current DriveInfo seam and applies each refusing option in turn; the
 * first refusal wins. SelectDirectory creates a TFolderBrowseDialog, runs exec, and copies the
 * selected path out only when the dialog was accepted and the path is not empty.
 */
#include "app/QorvelSelectDirectory.h"

#include "app/QorvelFiles.h"
#include "app/TFolderBrowseDialog.h"
#include "platform/shell/DriveInfo.h"
#include "platform/shell/Seam.h"

#include <QPointer>

#include <exception>
#include <filesystem>

#include <unistd.h>

namespace QORVELUTILS {

bool SelectDirectoryAccepts(const std::string& path, QorvelSelDirParam options)
{
    using qorvel::shell::DriveKind;
    namespace fs = std::filesystem;
    // Relative and empty paths are refused before the disk is touched.
    if (path.empty() || path.front() != '/') return false;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;

    const auto volume = qorvel::shell::Seam<qorvel::shell::DriveInfo>::current().volumeOf(path);
    // A path on no known volume gets kind Unknown. It passes every kind test except sdRemote,
    // which refuses it explicitly.
    const DriveKind kind = volume ? volume->kind : DriveKind::Unknown;
    if (options.Contains(sdRemovable) && kind == DriveKind::Removable) return false;
    if (options.Contains(sdCdRom) && kind == DriveKind::Optical) return false;
    if (options.Contains(sdRamDisk) && kind == DriveKind::RamDisk) return false;
    if (options.Contains(sdRemote) && (!volume || kind == DriveKind::Network)) return false;
    if (options.Contains(sdDriveRoot) && volume &&
        WithoutTrailingDelimiter(path) == WithoutTrailingDelimiter(volume->rootPath))
        return false;
    // The trailing slash is stripped because a status query on "link/" resolves through the link
    // instead of reporting it.
    if (options.Contains(sdLink) && fs::is_symlink(fs::symlink_status(WithoutTrailingDelimiter(path), ec)))
        return false;
    // access tests the running process's own write permission; a read-only volume refuses the
    // folder even when that permission is granted.
    if (options.Contains(sdReadOnly) && ((volume && volume->readOnly) || ::access(path.c_str(), W_OK) != 0))
        return false;
    return true;
}

bool SelectDirectory(const std::string& caption, std::string* folder, QorvelSelDirParam options, QWidget* owner)
{
    if (!folder) return false;
    // Destroyed on every way out, unless the owner window took the dialog along meanwhile.
    struct Scope {
        // The QPointer turns null if the owner deletes the dialog, so the destructor then deletes
        // nothing.
        QPointer<TFolderBrowseDialog> dialog;
        ~Scope() { delete dialog.data(); }
    } scope;
    try {
        scope.dialog = new TFolderBrowseDialog(caption, *folder, options, owner);
        const bool chosen = scope.dialog->exec() == QDialog::Accepted;
        // The pointer is checked again after exec, because the owner may destroy the dialog while
        // it runs.
        if (!chosen || !scope.dialog || scope.dialog->SelectedPath().empty()) return false;
        *folder = scope.dialog->SelectedPath();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace QORVELUTILS
