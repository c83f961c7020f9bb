/*
 * Maps a path to an icon index, and an index to an icon. IndexOf works through a fixed order: an
 * empty path or a path that is not a directory, then the desktop's standard folders, then a volume
 * root reported by the DriveInfo seam, and last a plain or open folder. Icon looks the index up in
 * kIcons, a table that runs parallel to the Index enum, and tries the theme name before the
 * style's pixmap. Pixmap only chooses the size.
 */
#include "app/SystemImageList.h"

#include "app/QorvelFiles.h"
#include "platform/shell/DriveInfo.h"
#include "platform/shell/Seam.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyle>

#include <array>
#include <filesystem>

namespace {

// One row per Index value: the icon-theme name is tried first, and the style pixmap is used when
// the theme has no such icon.
struct IconSource {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

// Indexed directly by Index, so the rows must stay in the enum's order from Document to RamDisk;
// RamDisk reuses the hard disk's entry.
constexpr std::array<IconSource, SystemImageList::Count> kIcons{{
    {"text-x-generic", QStyle::SP_FileIcon},
    {"folder", QStyle::SP_DirIcon},
    {"folder-open", QStyle::SP_DirOpenIcon},
    {"user-home", QStyle::SP_DirHomeIcon},
    {"user-desktop", QStyle::SP_DesktopIcon},
    {"folder-documents", QStyle::SP_DirIcon},
    {"folder-music", QStyle::SP_DirIcon},
    {"folder-pictures", QStyle::SP_DirIcon},
    {"folder-videos", QStyle::SP_DirIcon},
    {"folder-download", QStyle::SP_DirIcon},
    {"drive-harddisk", QStyle::SP_DriveHDIcon},
    {"drive-removable-media", QStyle::SP_DriveFDIcon},
    {"drive-optical", QStyle::SP_DriveCDIcon},
    {"folder-remote", QStyle::SP_DriveNetIcon},
    {"drive-harddisk", QStyle::SP_DriveHDIcon},
}};

// Both sides are compared without a trailing delimiter. A location Qt cannot name comes back empty
// and never matches.
bool isLocation(const std::string& path, QStandardPaths::StandardLocation location)
{
    const QString wanted = QStandardPaths::writableLocation(location);
    return !wanted.isEmpty() && QORVELUTILS::WithoutTrailingDelimiter(wanted.toStdString()) == path;
}

// Any kind not listed, fixed disks included, gets the hard-disk icon.
int driveIndex(qorvel::shell::DriveKind kind)
{
    using qorvel::shell::DriveKind;
    switch (kind) {
        case DriveKind::Removable: return SystemImageList::RemovableDisk;
        case DriveKind::Optical: return SystemImageList::OpticalDisc;
        case DriveKind::Network: return SystemImageList::NetworkDrive;
        case DriveKind::RamDisk: return SystemImageList::RamDisk;
        default: return SystemImageList::HardDisk;
    }
}

}  // namespace

int SystemImageList::IndexOf(const std::string& rawPath, bool open)
{
    // An empty path, a non-directory, or a path whose check fails (the error goes into ec, with no
    // exception) all get the document icon.
    if (rawPath.empty()) return Document;
    const std::string path = QORVELUTILS::WithoutTrailingDelimiter(rawPath);
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return Document;

    const std::pair<QStandardPaths::StandardLocation, Index> places[] = {
        {QStandardPaths::HomeLocation, Home},           {QStandardPaths::DesktopLocation, Desktop},
        {QStandardPaths::DocumentsLocation, Documents}, {QStandardPaths::MusicLocation, Music},
        {QStandardPaths::PicturesLocation, Pictures},   {QStandardPaths::MoviesLocation, Videos},
        {QStandardPaths::DownloadLocation, Downloads},
    };
    // The home folder first: a desktop without xdg folders names home for all of them.
    for (const auto& [location, index] : places)
        if (isLocation(path, location)) return index;

    // Only the volume's root folder itself gets a drive icon. A folder inside the volume falls
    // through to the folder icons.
    if (auto volume = qorvel::shell::Seam<qorvel::shell::DriveInfo>::current().volumeOf(path))
        if (QORVELUTILS::WithoutTrailingDelimiter(volume->rootPath) == path) return driveIndex(volume->kind);
    return open ? OpenFolder : Folder;
}

QIcon SystemImageList::Icon(int index)
{
    // An out-of-range index returns a null icon instead of reading past the table.
    if (index < 0 || index >= Count) return {};
    const IconSource& source = kIcons[static_cast<size_t>(index)];
    QIcon themed = QIcon::fromTheme(QLatin1String(source.themeName));
    if (!themed.isNull()) return themed;
    // Without an application style there is nothing to fall back on, and the icon is null.
    return QApplication::style() ? QApplication::style()->standardIcon(source.fallback) : QIcon();
}

QPixmap SystemImageList::Pixmap(int index, bool large)
{
    const int side = large ? 32 : 16;
    return Icon(index).pixmap(side, side);
}
