#pragma once

#include <QHash>

class QAbstractItemModel;
class QWidget;

namespace dlg {

// Makes a widget for every control of the template table on `window`, below
// the first `top` pixels (the menu bar): each is placed by the dialog units
// of the window's font, carries its help id and an object name from its id,
// and takes its place in the tab order; a label names the field it stands
// for, and the group box stands behind the keys it frames. The list box
// shows `lineModel`. Returns the controls with an id, by id.
QHash<int, QWidget *> createTemplateWidgets(QWidget &window, int top,
                                            QAbstractItemModel *lineModel);

} // namespace dlg
