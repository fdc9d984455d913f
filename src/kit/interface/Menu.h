#ifndef MENU_H
#define MENU_H

#include "View.h"

#include <vector>

class BMenuItem;
class BMessenger;

namespace BPrivate {
struct MenuData;
}

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN, B_ITEMS_IN_MATRIX };

// A list of items. As a submenu of an item it opens as a list when the
// user chooses that item; added to a window (as a menu bar is) it is a
// view that shows its items in a row or a column. The menu owns its items.
// Its name is its title: the label of the item that opens it.
class BMenu : public BView {
public:
	// title may be null (no title). B_ITEMS_IN_MATRIX is laid out as a
	// column. Added to a window as a view, the menu takes its preferred
	// size there and keeps it as its items change; outside a window its
	// frame stays as it was (nobody sees it, and its labels need not be
	// measured).
	explicit BMenu(const char* title, menu_layout layout = B_ITEMS_IN_COLUMN);
	// Deletes the items (and so their submenus).
	virtual ~BMenu();

	// Adds item at the end, or at index (0 to CountItems()). The menu takes
	// ownership. False, and nothing taken, for null, an item already in a
	// menu, or an index out of range. A marked item added to a radio-mode
	// menu unmarks the others.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	// Adds submenu through a new item labelled with its name. False, and
	// nothing taken, for null, a menu that is already a submenu, this menu
	// or a menu above it, or an index out of range.
	bool AddItem(BMenu* submenu);
	bool AddItem(BMenu* submenu, int32 index);

	// Takes the item out; the caller owns it again. False when it is not
	// an item of this menu.
	bool RemoveItem(BMenuItem* item);
	// Takes the item at index out and returns it (the caller owns it);
	// null when index is out of range.
	BMenuItem* RemoveItem(int32 index);
	// Takes out the item that opens submenu and deletes that item; the
	// caller owns submenu again. False when submenu is not opened from
	// this menu.
	bool RemoveItem(BMenu* submenu);
	// Takes out count items from index on (fewer past the end), deleting
	// them when deleteItems is true. False when index is out of range.
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

	// Null when index is out of range.
	BMenuItem* ItemAt(int32 index) const;
	// The submenu of the item at index; null when there is none.
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	// Position of item (or of the item opening submenu); -1 when it is not
	// in this menu.
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* submenu) const;
	// The first item, here or in a submenu (depth first), with that label
	// or whose model message has that code; null when none.
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;
	// The first marked item of this menu (submenus are not searched), or
	// null; FindMarkedIndex gives its position or -1.
	BMenuItem* FindMarked() const;
	int32 FindMarkedIndex() const;

	// Makes target the target of every item of this menu (not of its
	// submenus). B_OK, or the first error SetTarget gave.
	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);

	// A disabled menu disables all its items and the item that opens it.
	virtual void SetEnabled(bool enabled);
	// False when this menu or one above it is disabled.
	bool IsEnabled() const;

	// In radio mode at most one item is marked: marking one unmarks the
	// others, and choosing an item marks it. Turning it on keeps only the
	// first marked item marked.
	virtual void SetRadioMode(bool on);
	bool IsRadioMode() const { return fRadioMode; }
	// When on, the item that opens this menu shows the label of the marked
	// item, or the menu's own title while none is marked. Turning it on
	// also turns radio mode on.
	virtual void SetLabelFromMarked(bool on);
	bool IsLabelFromMarked() const { return fLabelFromMarked; }

	// The item that opens this menu, and the menu that item is in; null
	// for a menu that is no submenu.
	BMenuItem* Superitem() const { return fSuperitem; }
	BMenu* Supermenu() const;
	menu_layout Layout() const { return fLayout; }

	// The size that shows every item's label whole, in the view's terms
	// (Width() and Height(), one less than the pixels covered). A row that
	// resizes to fit and follows both sides of its parent is at least as
	// wide as the parent.
	virtual void GetPreferredSize(float* width, float* height);
	virtual void AttachedToWindow();

	// Kit-internal.
	BPrivate::MenuData* MenuPrivate() const { return fMenuData; }

protected:
	// For menu bars: a menu with a frame, shown as a view. With
	// resizeToFit the view takes its preferred size whenever its items
	// change and when it joins a window.
	BMenu(BRect frame, const char* title, uint32 resizingMode, uint32 flags, menu_layout layout,
		bool resizeToFit);
	virtual void ViewStateChanged();

private:
	friend class BMenuItem;

	void init();
	bool insertItem(BMenuItem* item, int32 index);
	BMenuItem* takeItem(int32 index);
	void itemMarked(BMenuItem* item);
	void itemChanged(BMenuItem* item);
	void updateTitle();
	void mirrorItems();
	// The items or their sizes changed: resizes a menu that resizes to fit
	// and lays the items out again when they are next looked at.
	void layoutChanged();
	// True when the view takes its preferred size as soon as it changes.
	bool resizesNow() const;
	// Gives the items their frames, when they are not up to date.
	void layoutItems();
	// Puts the item's action among the shortcuts of the tree, or takes it
	// out, after its shortcut changed.
	void shortcutChanged(BMenuItem* item);
	// The menu at the top of this one's tree (itself when it is no
	// submenu).
	BMenu* root() const;
	// The width of one item in the row or column, in pixels: measured once
	// and kept until its label or the menu's font changes.
	float itemWidth(BMenuItem* item);
	float measureItem(const BMenuItem* item);
	// The height of every item, in pixels, measured once per font.
	float itemHeight();
	void updateTotals();

	BPrivate::MenuData* fMenuData;
	std::vector<BMenuItem*> fItems;
	BMenuItem* fSuperitem;
	menu_layout fLayout;
	bool fResizeToFit;
	bool fEnabled;
	bool fRadioMode;
	bool fLabelFromMarked;
};

#endif // MENU_H
