#ifndef MENU_PRIVATE_H
#define MENU_PRIVATE_H

// The Qt side of menus, for the kit itself and for tests that drive menus
// with QTest. Product code never includes it.

#include "SupportDefs.h"

#include <QMetaObject>
#include <QPoint>

class BMenu;
class BMenuItem;
class QAction;
class QMenu;

namespace BPrivate {

class MenuWidget;

// What a BMenu keeps on the Qt side.
struct MenuData {
	// The list that opens when the menu is a submenu.
	QMenu* list = nullptr;
	// Draws the items while the menu is a view (a menu bar); the view's
	// content widget.
	MenuWidget* widget = nullptr;
};

// What a BMenuItem keeps on the Qt side.
struct MenuItemData {
	// The entry in its menu's list; it carries the submenu's list, if any.
	QAction* action = nullptr;
	// Names the item for the life of the process, so that a choice that
	// waits for its window finds out whether the item is still there.
	uint64 serial = 0;
};

// The list of menu (shown with QMenu::popup when the user opens it).
QMenu* menu_list(const BMenu* menu);
// The Qt action of item; triggering it is the user choosing the item.
QAction* menu_item_action(const BMenuItem* item);
// The centre of item in its menu bar's widget (view_focus_widget of the
// bar), where a click opens or chooses it.
QPoint menu_item_point(const BMenuItem* item);

// A choice the user made in Qt: runs item->Invoke() in the turn of the
// window that holds the item's menu tree, when the item is still in that
// tree by then.
void choose_item(BMenuItem* item);

} // namespace BPrivate

#endif // MENU_PRIVATE_H
