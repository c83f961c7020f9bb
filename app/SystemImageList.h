#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

// The program's list of item icons, shared by every control that shows folders: an index names
// a kind of icon (folder, open folder, home, a kind of drive, ...), so equal kinds share one
// entry. Indexes are fixed; the icons themselves are made when first asked for and need a GUI
// application, the indexes do not.
class SystemImageList {
public:
    enum Index : int {
        Document = 0,  // anything else, and what cannot be looked at
        Folder,
        OpenFolder,
        Home,
        Desktop,
        Documents,
        Music,
        Pictures,
        Videos,
        Downloads,
        HardDisk,
        RemovableDisk,
        OpticalDisc,
        NetworkDrive,
        RamDisk,
        Count
    };

    // The index of the icon for the item at `path`; `open` asks for an open folder's icon.
    static int IndexOf(const std::string& path, bool open);

    // The icon at `index` from the desktop's icon theme, else the style's; a null icon for an
    // index out of range.
    static QIcon Icon(int index);
    // The icon drawn 16 pixels square, or 32 when `large`.
    static QPixmap Pixmap(int index, bool large);
};
