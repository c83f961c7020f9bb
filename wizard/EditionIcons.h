#pragma once

#include <QIcon>

// The application icon of an edition (-1: the all-devices program), drawn at the sizes a
// desktop asks for.
QIcon EditionIcon(int deviceMode);
