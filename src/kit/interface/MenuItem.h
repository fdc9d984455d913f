#ifndef MENU_ITEM_H
#define MENU_ITEM_H

#include "Invoker.h"
#include "Rect.h"

#include <string>

class BMenu;
class BMessage;

namespace BPrivate {
struct MenuItemData;
}

// One entry of a menu: a label with a message to send, or the entry that
// opens a submenu. The item owns its model message and its submenu; the
// menu it is added to owns the item.
class BMenuItem : public BInvoker {
public:
	// Takes ownership of message (may be null). shortcut: a character
	// chosen with the command key (Alt) held, 0 for none; modifiers: extra
	// B_SHIFT_KEY, B_CONTROL_KEY or B_OPTION_KEY bits.
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	// An item that opens submenu, labelled with the submenu's name. Takes
	// ownership of submenu and message (either may be null).
	explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
	// Takes the item out of its menu first, then deletes the submenu and
	// the model message.
	virtual ~BMenuItem();

	// A null label is "".
	virtual void SetLabel(const char* label);
	// Never null.
	const char* Label() const { return fLabel.c_str(); }

	virtual void SetEnabled(bool enabled);
	// False when the item or any menu above it is disabled.
	bool IsEnabled() const;

	// In a radio-mode menu, marking an item unmarks the others.
	virtual void SetMarked(bool marked);
	bool IsMarked() const { return fMarked; }

	virtual void SetShortcut(char shortcut, uint32 modifiers);
	// 0 when the item has none; modifiers (optional) receives its extra
	// modifier bits, B_COMMAND_KEY included.
	char Shortcut(uint32* modifiers = nullptr) const;

	// The submenu this item opens, or null.
	BMenu* Submenu() const { return fSubmenu; }
	// The menu the item is in, or null.
	BMenu* Menu() const { return fMenu; }
	// Where the item is drawn when its menu is a view (a menu bar), in the
	// menu's coordinates; an empty rectangle otherwise.
	BRect Frame() const;

	// What choosing the item does. In a radio-mode menu the item is marked
	// first; then a copy of message (the model message when null) is sent
	// with the int32 "index" (the item's position in its menu), the int64
	// "when" and the pointer "source" (this item) to the target, which is
	// the window of the menu bar the item is in until SetTarget names
	// another. B_NOT_ALLOWED for a disabled item (nothing is marked or
	// sent), B_BAD_VALUE without a message, B_NO_INIT without a target
	// and outside a window, B_BAD_PORT_ID when the target is gone.
	virtual status_t Invoke(BMessage* message = nullptr);

	// Kit-internal.
	BPrivate::MenuItemData* Data() const { return fData; }

protected:
	virtual const void* InvokeSource() const;

private:
	friend class BMenu;
	friend struct BPrivate::MenuItemData;

	void init();
	void makeAction() const;
	// Shows the item's state in its Qt action: everything, or only what
	// its menu changes (enabled, marked).
	void mirror();
	void mirrorState();

	BPrivate::MenuItemData* fData;
	std::string fLabel;
	BMenu* fSubmenu;
	BMenu* fMenu;
	BRect fFrame;
	char fShortcut;
	uint32 fModifiers;
	bool fEnabled;
	bool fMarked;
};

#endif // MENU_ITEM_H
