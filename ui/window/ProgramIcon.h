#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon at 16, 24, 32, 48, 64 and 256 pixels square, each size
// drawn when it is first asked for.
QIcon programIcon();

// The icon drawn at one size. The installed icons (packaging/icons) are these
// pixmaps, saved once by the dz_make_icons tool.
QPixmap programIconPixmap(int size);
