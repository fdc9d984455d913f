#ifndef MENU_PRIVATE_H
#define MENU_PRIVATE_H

// The Qt side of menus, for the kit itself and for tests that drive menus
// with QTest. Product code never includes it.

#include "Font.h"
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
	// The list that opens when the menu is a submenu. It is brought up to
	// the items when it is about to show or menu_list() is asked for it:
	// Qt searches the whole list for each action added, so filling it one
	// item at a time would cost the square of the items.
	QMenu* list = nullptr;
	bool listPending = false;
	// Draws the items while the menu is a view (a menu bar); the view's
	// content widget. As the widget of the top menu of a tree it also
	// holds the actions of the tree's items that have shortcuts.
	MenuWidget* widget = nullptr;

	// Measurements of the menu are kept until its font or its items
	// change. fontSerial names the font the items' widths were measured
	// in (unique in the process, so an item moved from another menu is
	// measured again); lineHeight is < 0 until measured.
	BFont font;
	uint64 fontSerial = 0;
	float lineHeight = -1;
	// The sum of the items' widths and the widest of them; recomputed from
	// the items' kept widths when not valid.
	bool totalsValid = true;
	float widthSum = 0;
	float widestWidth = 0;
	// The items' frames wait for the next look at them: Frame(), a paint,
	// a click, the menu joining a window.
	bool framesPending = false;
	// A menu that opens as a list (not a bar) takes its size as a view only
	// in a window: outside one nobody sees it, and its labels need not be
	// measured.
	bool listMenu = false;
};

// What a BMenuItem keeps on the Qt side.
struct MenuItemData {
	// The entry in its menu's list; it carries the submenu's list, if any.
	// Made when first needed: read it through menu_item_action().
	QAction* action = nullptr;
	// Names the item for the life of the process, so that a choice that
	// waits for its window finds out whether the item is still there.
	uint64 serial = 0;
	// The item's width in its menu, measured in the font that fontSerial
	// names (0: not measured).
	float width = 0;
	uint64 fontSerial = 0;

	// Makes the item's action if it has none yet.
	static void makeAction(const BMenuItem* item);
};

// The list of menu (shown with QMenu::popup when the user opens it), with
// an action for each item.
QMenu* menu_list(const BMenu* menu);
// The Qt action of item (made now if it had none); triggering it is the
// user choosing the item.
QAction* menu_item_action(const BMenuItem* item);
// The centre of item in its menu bar's widget (view_focus_widget of the
// bar), where a click opens or chooses it.
QPoint menu_item_point(const BMenuItem* item);

// How many item labels menus have measured in this process. Each label is
// measured once per font it is shown in, however many items join the menu.
uint64 menu_label_measurements();

// A choice the user made in Qt: runs item->Invoke() in the turn of the
// window that holds the item's menu tree, when the item is still in that
// tree by then.
void choose_item(BMenuItem* item);

} // namespace BPrivate

#endif // MENU_PRIVATE_H
