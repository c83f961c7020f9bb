#pragma once

#include <QList>
#include <QPixmap>

#include <string>

// The device tree's pictures, read from the "devices" folder beside the executable: each device
// picture large (64 x 64) and small (16 x 16) in ImageIndex order, and the category rows' plus
// and minus. A missing file leaves a null pixmap in its place, which draws nothing.
struct DevicePictureLists {
    QList<QPixmap> large;
    QList<QPixmap> small;
    QList<QPixmap> plusMinus;
};

// `folder` holds "large" and "small"; with an empty folder the one beside the executable.
DevicePictureLists LoadDevicePictures(const std::string& folder = {});

// Picture `index` of a list, or a null pixmap for an index outside it.
QPixmap PictureAt(const QList<QPixmap>& list, int index);
