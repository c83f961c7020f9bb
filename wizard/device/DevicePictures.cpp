/*
 * Loads the device tree's pictures: one PNG per name of the fixed name lists, read from a folder's
 * "large" and "small" subfolders. It also hands out list entries by index, giving a null pixmap
 * instead of failing on a bad index.
 */
#include "wizard/device/DevicePictures.h"

#include "app/PersistedNames.h"
#include "app/WorkFolder.h"
#include "wizard/device/DevicePictureNames.h"

#include <QDir>

namespace {

QPixmap load(const QDir& folder, const char* size, std::string_view name)
{
    // The path is the size folder, the name and ".png", for example "small/ipodtch.png". A file
    // that cannot be read yields a null pixmap rather than an error.
    return QPixmap(folder.filePath(QString::fromLatin1(size) + "/" +
                                   QString::fromUtf8(name.data(), qsizetype(name.size())) + ".png"));
}

}  // namespace

DevicePictureLists LoadDevicePictures(const std::string& folder)
{
    const std::string base =
        folder.empty() ? ExecutableFolderPath() + std::string(persisted::beside::DevicePicturesFolder) : folder;
    const QDir dir(QString::fromStdString(base));
    DevicePictureLists lists;
    for (std::string_view name : DevicePictureNames) {
        lists.large.push_back(load(dir, "large", name));
        lists.small.push_back(load(dir, "small", name));
    }
    for (std::string_view name : CategoryPictureNames) lists.plusMinus.push_back(load(dir, "small", name));
    return lists;
}

QPixmap PictureAt(const QList<QPixmap>& list, int index)
{
    if (index < 0 || index >= list.size()) return {};
    return list[index];
}
