#ifndef FILE_PANEL_H
#define FILE_PANEL_H

#include "Entry.h"
#include "Messenger.h"
#include "SupportDefs.h"

#include <memory>

class BFilePanel;
class BMessage;

namespace BPrivate {
status_t file_panel_choose(BFilePanel* panel, const char* path);
}

enum file_panel_mode { B_OPEN_PANEL, B_SAVE_PANEL };

// Kinds of entries an open panel lets the user choose; 0 means files.
enum { B_FILE_NODE = 0x01, B_SYMLINK_NODE = 0x02, B_DIRECTORY_NODE = 0x04 };

// A window in which the user chooses files to open or a folder and a name to
// save under. The choice is sent to the target as a message through its
// queue: an open panel sends its message (default B_REFS_RECEIVED) with one
// entry_ref "refs" per chosen entry, a save panel its message (default
// B_SAVE_REQUESTED) with entry_ref "directory" and string "name".
// Cancelling sends nothing. The panel is not a looper: it works on the GUI
// thread, and its calls belong there too.
class BFilePanel {
public:
	// target is copied (null: the application). startDirectory null: the
	// user's home folder ($HOME, else the current folder). nodeFlavors 0
	// means B_FILE_NODE. message is copied and stays the caller's (null:
	// the standard message). filter is accepted and not used. modal makes
	// the panel application-modal. hideWhenDone hides it after a choice.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
		const entry_ref* startDirectory = nullptr, uint32 nodeFlavors = 0,
		bool allowMultipleSelection = true, BMessage* message = nullptr, void* filter = nullptr,
		bool modal = false, bool hideWhenDone = true);
	// Closes the panel when it is showing.
	virtual ~BFilePanel();

	BFilePanel(const BFilePanel&) = delete;
	BFilePanel& operator=(const BFilePanel&) = delete;

	// Shows the panel (made on first use, then reused) and raises it. Its Qt
	// dialog, a QFileDialog, carries the property "BFilePanel" (the panel's
	// address as quintptr), by which tests find it. It is the desktop's own
	// file dialog where there is one, Qt's own elsewhere and always on the
	// offscreen platform.
	void Show();
	// Hides it; nothing is sent.
	void Hide();
	bool IsShowing() const;

	// The name proposed in a save panel's name field; null clears it.
	void SetSaveText(const char* text);
	// Where choices go from now on.
	void SetTarget(BMessenger target);
	BMessenger Messenger() const;

	// The folder the panel shows. A path that is not an existing folder is
	// ignored.
	void SetPanelDirectory(const char* path);
	void SetPanelDirectory(const entry_ref* ref);
	// The folder the panel shows now (the one the user browsed to).
	void GetPanelDirectory(entry_ref* ref) const;

	// Copies message as the one sent on a choice; null: the standard
	// message again. The caller keeps message.
	void SetMessage(BMessage* message);
	file_panel_mode PanelMode() const;

	struct Data;

private:
	friend status_t BPrivate::file_panel_choose(BFilePanel* panel, const char* path);

	std::unique_ptr<Data> fData;
};

namespace BPrivate {

// The panel most recently shown; null before any, and once that panel is
// deleted.
BFilePanel* last_file_panel();
// Acts as the user's confirmed choice. Save panel: path is the file to
// save, its folder and leaf are sent. Open panel: one or more paths
// separated by '\n' (empty lines skipped), each an existing entry sent as
// one "refs". B_BAD_VALUE for a null panel or path, no path, or several
// paths in a panel without multiple selection; B_ENTRY_NOT_FOUND for a
// folder (or, in an open panel, an entry) that does not exist. Otherwise
// the status of sending to the target; the panel hides when done even when
// the target is gone.
status_t file_panel_choose(BFilePanel* panel, const char* path);
// Acts as the user's Cancel: hides the panel, sends nothing.
// B_BAD_VALUE for a null panel.
status_t file_panel_cancel(BFilePanel* panel);

} // namespace BPrivate

#endif // FILE_PANEL_H
