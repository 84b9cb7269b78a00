#pragma once

#include <QHash>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// The editor's own menu items, kept apart from the template's menu (which
// stays as the template has it): they follow the template's items of their
// menu after a separator, and use shortcuts the template leaves free.
namespace dlg {

enum AddedCommand : int {
    ID_EDIT_FIND = 32850,
    ID_EDIT_FIND_NEXT = 32851,
    ID_EDIT_FIND_PREVIOUS = 32852,
    ID_EDIT_GO_TO_LINE = 32853,
    ID_EDIT_CHECK_DECK = 32854,
    ID_EDIT_NEXT_PROBLEM = 32855,
    ID_EDIT_PREVIOUS_PROBLEM = 32856,
    ID_FILE_COMPARE_WITH_SAVED = 33100,
};

struct AddedMenuItem
{
    const char *menu; // nullptr: a shortcut of the window, in no menu
    const char *text;
    int command;
    const char *shortcut; // in QKeySequence's portable form; empty: none
};

const std::vector<AddedMenuItem> &addedMenu();

// Adds the items to the menus the template built (by title) and the
// window-only shortcuts to `window`; each action goes into `actions` under
// its command.
void addMenuItems(QWidget *window, const QHash<QString, QMenu *> &menus,
                  QHash<int, QAction *> &actions);

} // namespace dlg
