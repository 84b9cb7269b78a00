/*
 * Builds the actions for a fixed table of extra commands and places each in a menu or on the
 * window itself. The table gives both the menu titles to look up and the order of the items.
 * Callers find an action afterwards by its command id in the hash they passed.
 */
#include "ui/window/AddedMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QWidget>

namespace dlg {

const std::vector<AddedMenuItem> &addedMenu()
{
    static const std::vector<AddedMenuItem> items = {
        {"&File", "&Compare with Saved...", ID_FILE_COMPARE_WITH_SAVED, ""},
        {"&Edit", "&Find...", ID_EDIT_FIND, "Ctrl+F"},
        {"&Edit", "Find &Next", ID_EDIT_FIND_NEXT, "F3"},
        {"&Edit", "Find &Previous", ID_EDIT_FIND_PREVIOUS, "Shift+F3"},
        {"&Edit", "&Go To Line...", ID_EDIT_GO_TO_LINE, "Ctrl+G"},
        {"&Edit", "&Check Deck", ID_EDIT_CHECK_DECK, "F7"},
        {nullptr, "Next Problem", ID_EDIT_NEXT_PROBLEM, "F8"},
        {nullptr, "Previous Problem", ID_EDIT_PREVIOUS_PROBLEM, "Shift+F8"},
    };
    return items;
}

void addMenuItems(QWidget *window, const QHash<QString, QMenu *> &menus,
                  QHash<int, QAction *> &actions)
{
    QSet<QMenu *> separated;
    for (const AddedMenuItem &item : addedMenu()) {
        auto *action = new QAction(QString::fromLatin1(item.text), window);
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        action->setData(item.command);
        actions.insert(item.command, action);
        // Titles must match the keys of menus exactly, ampersand included; an unknown title gives
        // null, like an entry without a menu.
        QMenu *menu = item.menu ? menus.value(QString::fromLatin1(item.menu)) : nullptr;
        if (!menu) {
            // An action added to the window answers its shortcut without showing in a menu.
            window->addAction(action);
            continue;
        }
        // One separator per menu, before its first added item: the five Edit entries share one.
        if (!separated.contains(menu)) {
            menu->addSeparator();
            separated.insert(menu);
        }
        menu->addAction(action);
    }
}

} // namespace dlg
