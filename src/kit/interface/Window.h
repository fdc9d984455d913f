#ifndef WINDOW_H
#define WINDOW_H

#include "InterfaceDefs.h"
#include "Looper.h"
#include "Rect.h"

#include <string>
#include <vector>

class BButton;
class BMessage;
class BView;

namespace BPrivate {
class WindowWidget;
class ViewAccess;
} // namespace BPrivate

enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	// Blocks input to the application's other windows while shown.
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21
};

// Window flags.
enum {
	B_NOT_MOVABLE = 0x00000001,
	B_NOT_RESIZABLE = 0x00000002,
	B_NOT_H_RESIZABLE = 0x00000004,
	B_NOT_V_RESIZABLE = 0x00000008,
	B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
	B_NOT_CLOSABLE = 0x00000020,
	B_NOT_ZOOMABLE = 0x00000040,
	B_AVOID_FRONT = 0x00000080,
	B_NO_WORKSPACE_ACTIVATION = 0x00000100,
	B_OUTLINE_RESIZE = 0x00001000,
	B_AVOID_FOCUS = 0x00002000,
	B_NOT_MINIMIZABLE = 0x00004000,
	B_ASYNCHRONOUS_CONTROLS = 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE = 0x00100000
};

// A window: a looper of its own and a top-level Qt window whose client
// area is exactly Bounds(). It starts hidden; the first Show starts its
// looper (messages posted before wait). The close box posts
// B_QUIT_REQUESTED without "source"; on QuitRequested true the window
// hides and its object is deleted once the running dispatch returns.
class BWindow : public BLooper {
public:
	// frame: the client area in screen coordinates, inclusive. workspace is
	// accepted; every window is on the current workspace.
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspace = B_CURRENT_WORKSPACE);
	// Deletes the window's views.
	virtual ~BWindow();

	// Hides the window, then ends its looper (BLooper::Quit).
	virtual void Quit();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	// Hooks, in the window's turn: the client area's new size; the window
	// became (or stopped being) the active one.
	virtual void FrameResized(float width, float height);
	virtual void FrameMoved(BPoint origin);
	virtual void WindowActivated(bool active);

	// Show and Hide nest like a view's. The first Show runs the looper.
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const { return fHideCount > 0; }
	// Brings the window to the front and gives it the keyboard (true).
	void Activate(bool active = true);

	// In screen coordinates, inclusive.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const;
	void MoveTo(float x, float y);
	void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);

	const char* Title() const { return fTitle.c_str(); }
	void SetTitle(const char* title);
	window_type Type() const { return fType; }
	uint32 Flags() const { return fFlags; }

	// The window owns the views added to it; see BView::AddChild.
	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	// Searches every view of the window by name; null when none has it
	// (or name is null).
	BView* FindView(const char* name) const;

	// The view that has the keyboard focus, or null.
	BView* CurrentFocus() const { return fFocus; }
	// Enter in this window invokes the default button (unless it is
	// disabled or hidden). Null clears it; a button of another window is
	// refused.
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const { return fDefaultButton; }

	// Kit-internal.
	BPrivate::WindowWidget* Widget() const { return fWidget; }

private:
	friend class BView;
	friend class BPrivate::WindowWidget;
	friend class BPrivate::ViewAccess;

	void dispatchMessage(BMessage* message, BHandler* handler);
	void applyGeometry();
	void clientResized(int width, int height);
	void clientMoved(int x, int y);
	void navigate(bool forward);
	void viewGone(BView* view);

	BPrivate::WindowWidget* fWidget;
	BRect fFrame;
	std::string fTitle;
	window_type fType;
	uint32 fFlags;
	int32 fHideCount;
	std::vector<BView*> fChildren;
	BView* fFocus;
	BButton* fDefaultButton;
};

#endif // WINDOW_H
