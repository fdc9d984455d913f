#ifndef POP_UP_MENU_H
#define POP_UP_MENU_H

#include "Menu.h"

// A menu for choosing one of several values. Put into a menu bar it shows
// as a field holding the menu's label (the marked item's label, when the
// label follows the marked item) and opens its list below when clicked.
class BPopUpMenu : public BMenu {
public:
	// title: the label shown while no item is marked (may be null).
	BPopUpMenu(const char* title, bool radioMode = true, bool labelFromMarked = true,
		menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BPopUpMenu();
};

#endif // POP_UP_MENU_H
