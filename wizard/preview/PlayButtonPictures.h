#pragma once

#include <QList>
#include <QPixmap>

// The preview buttons' pictures, 16 x 16, in the order the buttons take them: play, pause,
// mark in, mark out, go to the begin, go to the end, play the selection, select all.
QList<QPixmap> PlayButtonPictures();
