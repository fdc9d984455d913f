#ifndef ADMIN_WINDOW_H
#define ADMIN_WINDOW_H

#include <Messenger.h>
#include <Window.h>

#include <ResourceFile.h>
#include <Str.h>

class BMenuBar;
class ResizeText;

// A window is going. The administration window posts it, without fields, to
// the window that opened it when it closes; that window posts it to the
// administration window when it is about to go, and the administration
// window then forgets it. The author window also posts it to the
// application, with the field kAuthorWindowList (AuthorWindow.h).
inline constexpr uint32 kMsgWindowGone = 'awgn';

// Sent to the administration window by a window that takes it over from its
// parent: the BWindow pointer kAdminParentWindow and the messenger
// kAdminParentMessenger to that window become its parent.
inline constexpr uint32 kMsgAdminNewParent = 'awnp';
inline constexpr char kAdminParentWindow[] = "parent";
inline constexpr char kAdminParentMessenger[] = "messenger";

// Edits the twelve administrative texts of the Remitto file, one at a time,
// chosen from its "Text" menu. The text on show is stored whenever another
// is chosen and when the window closes. A store that fails is reported only
// when the text on show is no longer the one loaded, as then the user's
// typing would be lost: the choice of another text is refused, and closing
// asks whether to discard the text or keep the window open. A text left as
// it was loaded goes silently, so that a Remitto file that cannot be read
// or written can still be browsed.
class AdminWindow : public BWindow {
public:
	// Builds the window beside parent (which may be null) with text 0 on
	// show; the caller shows it. The window deletes itself when it quits.
	explicit AdminWindow(BWindow* parent);

	virtual void MessageReceived(BMessage* message);
	// Stores the text on show and tells the parent, unless it has gone.
	// False, with nothing told, when the store failed on a changed text and
	// the user keeps the window open. When the parent has ended and this is
	// the last window, the application is asked to quit: the window kept
	// the program running after the author window had gone.
	virtual bool QuitRequested();

	// Loads text index (0 to 11) into the view, text 0 in its shown form,
	// and keeps what it shows as the loaded text; any other index keeps
	// what is shown. Either way the caret goes to the start.
	void SetupText(int32 index);
	// Stores the view's text as text index (0 to 11), text 0 in its stored
	// form, and returns the store's status; any other index stores nothing
	// and gives B_OK.
	status_t SaveText(int32 index);
	// Loads resource id of the administrative texts into the view as it
	// is; a missing resource shows empty.
	void FindText(int32 id);
	// Stores text and its NUL as resource id of the administrative texts;
	// the store's status. ownerChanged, when not null, receives whether the
	// store could not keep the file's owner.
	status_t ReplaceText(int32 id, Str& text, bool* ownerChanged = nullptr);

	// Beside parent's frame: as high, 120 wider, 20 right of and 20 below
	// it.
	static BRect findWindowLocation(BWindow* parent);
	// Position of the marked item of the Text menu, -1 when none is.
	int32 findChecked();
	// Marks or unmarks the Text menu's item at index; no item, no change.
	void markContentsMenu(int32 index, bool marked);

private:
	void chooseText(BMessage* message);
	void parentGone();
	void newParent(BMessage* message);
	// Whether the view's text differs from what SetupText last loaded.
	bool textChanged() const;
	// The store's check of what the Remitto file holds now: text on show
	// that was not changed here is stored only over the text it was loaded
	// from, never over one another program stored since.
	StoredDataCheck storeCheck();
	// The alert's text for text index that could not be stored.
	static Str unstoredText(int32 index, status_t status);
	void reportUnstoredChoice(int32 index, status_t status);
	// True for Discard, false for Keep Open.
	bool askToDiscard(int32 index, status_t status);

	// The opening window until it announces its end; posts go through
	// _parent_messenger, which stays harmless should it be gone sooner.
	BWindow* _parent;
	BMenuBar* _menu_bar;
	ResizeText* _text_view;
	int32 _current;
	BMessenger _parent_messenger;
	// The view's text as SetupText left it.
	Str _loaded;
	// The stored text SetupText read it from (null: none, or no file).
	Str _loaded_stored;
	// The parent announced its end and no other took its place.
	bool _parent_ended;
};

#endif // ADMIN_WINDOW_H
