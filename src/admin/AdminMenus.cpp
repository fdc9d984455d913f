/*
 * Builds the administration window's menu bar from the label table; an item's position doubles as
 * the text index, so menu and table must keep the same order.
 */
#include "AdminMenus.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

BMenuBar* MakeAdminMenus()
{
	BMenuBar* menuBar = new BMenuBar(
		BRect(0, 0, 0, 0), nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
	BMenu* menu = new BMenu("Text");
	for (int32 i = 0; i < kAdminTextCount; i++) {
		BMenuItem* item = new BMenuItem(gAdminStrings[i], new BMessage(kMsgAdminChoose));
		if (i == 0)
			item->SetMarked(true);
		menu->AddItem(item);
	}
	menuBar->AddItem(menu);
	return menuBar;
}
