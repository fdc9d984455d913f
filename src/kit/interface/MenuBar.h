#ifndef MENU_BAR_H
#define MENU_BAR_H

#include "Menu.h"

// A menu shown as a view of a window: its items in a row (the usual bar
// across the top of a window) or a column. Choosing an item that has a
// submenu opens that submenu under it; a pop-up menu in a bar shows as a
// field with the menu's label and opens its list when clicked. The bar
// owns its items and so its menus.
class BMenuBar : public BMenu {
public:
	// title is the view's name (may be null). With resizeToFit the bar
	// takes its preferred size whenever its items change and when it joins
	// a window: the height of its items, and in a row that follows both
	// sides of its parent, the parent's width.
	BMenuBar(BRect frame, const char* title,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();
};

#endif // MENU_BAR_H
