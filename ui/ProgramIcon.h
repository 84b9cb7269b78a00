#pragma once

#include <QIcon>

// The program's icon at 16, 24, 32, 48, 64 and 256 pixels square.
QIcon programIcon();
