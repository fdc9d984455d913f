#ifndef ADMIN_MENUS_H
#define ADMIN_MENUS_H

#include <AdminTexts.h>
#include <SupportDefs.h>

class BMenuBar;

// The labels of the texts, gAdminStrings, are the data layer's.

// Sent by each item of the Text menu to the administration window; the kit
// adds the int32 "index", the item's position in the menu.
inline constexpr uint32 kMsgAdminChoose = 'awch';

// A new menu bar, owned by the caller until added to a window: frame
// (0, 0, 0, 0), no name, following left, right and top, items in a row,
// resizing to fit. It holds one menu "Text" with an item per label of
// gAdminStrings, each with its own kMsgAdminChoose message; item 0 is marked.
BMenuBar* MakeAdminMenus();

#endif // ADMIN_MENUS_H
