#ifndef VIEW_H
#define VIEW_H

#include "Font.h"
#include "GraphicsDefs.h"
#include "Handler.h"
#include "InterfaceDefs.h"
#include "Rect.h"

#include <vector>

class BMessage;
class BWindow;

namespace BPrivate {
struct ViewData;
class ViewAccess;
} // namespace BPrivate

// A rectangle of a window that draws and receives keys. Views form a tree:
// a window owns the views added to it, a view owns its children (deleting
// a view deletes its children). Frames are in the parent's coordinates
// (the window's for a view added to the window) and inclusive: (0, 0, 9,
// 9) covers ten by ten pixels.
class BView : public BHandler {
public:
	// name may be null or "". resizingMode: B_FOLLOW_*; flags: B_WILL_DRAW,
	// B_NAVIGABLE, B_FRAME_EVENTS, ...
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// Removes the view from its parent and deletes its children.
	virtual ~BView();

	// Hooks, called in the window's turn.
	// After the view (and then each child) joins a window.
	virtual void AttachedToWindow();
	// After the whole subtree has been attached (children first).
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	// After a size change, for views with B_FRAME_EVENTS: the new Bounds()
	// width and height.
	virtual void FrameResized(float width, float height);
	virtual void FrameMoved(BPoint parentPoint);
	// A key for the focus view: BeOS key bytes (InterfaceDefs.h), text as
	// UTF-8. The base hands it to the parent view; at the top, the window
	// moves the focus on Tab among B_NAVIGABLE views and ignores the rest.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MessageReceived(BMessage* message);
	// Gives (true) or takes (false) the window's keyboard focus; nothing
	// outside a window.
	virtual void MakeFocus(bool focus = true);
	virtual void Show();
	virtual void Hide();
	// The size the view would like; the base gives its current size.
	virtual void GetPreferredSize(float* width, float* height);
	void ResizeToPreferred();
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
	{
		SetViewColor(make_color(red, green, blue, alpha));
	}

	// Adds child at the end (before `before`, when that is a child). The
	// view takes ownership. A child that is already in a tree is moved. The
	// view itself or one of its ancestors is refused (nothing changes).
	void AddChild(BView* child, BView* before = nullptr);
	// Takes child out (the caller owns it again); false when it is not a
	// child of this view.
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	// Null when index is out of range.
	BView* ChildAt(int32 index) const;
	// Null for a view directly in a window and for a view not in a tree.
	BView* Parent() const { return fParent; }
	BWindow* Window() const { return fWindow; }
	// Searches this view's subtree (not the view itself) by name.
	BView* FindView(const char* name) const;

	// True when the view, an ancestor or its window is hidden. Show and
	// Hide nest: n Hides need n Shows.
	bool IsHidden() const;
	bool IsHidden(const BView* lookingFrom) const;
	bool IsFocus() const;

	BRect Frame() const { return fFrame; }
	// (0, 0, width, height) of the frame.
	BRect Bounds() const;
	void MoveTo(float x, float y);
	void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);

	// From the view's coordinates to the screen's (through every parent
	// and the window's frame); unchanged for a view outside a window.
	BPoint ConvertToScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	BPoint ConvertToParent(BPoint point) const;

	// Asks for the view to be drawn again.
	void Invalidate();
	void Invalidate(BRect rect);

	// Text shown while the pointer rests over the view; null or "" shows
	// none. Lines are shown as lines, and the tab-separated parts of
	// consecutive lines that hold tabs line up in columns.
	void SetToolTip(const char* text);
	// Never null; "" when the view has none.
	const char* ToolTipText() const;

	uint32 Flags() const { return fFlags; }
	uint32 ResizingMode() const { return fResizingMode; }
	void SetResizingMode(uint32 mode) { fResizingMode = mode; }

	rgb_color ViewColor() const { return fViewColor; }
	rgb_color HighColor() const { return fHighColor; }
	void SetLowColor(rgb_color color);
	void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
	{
		SetLowColor(make_color(red, green, blue, alpha));
	}
	rgb_color LowColor() const { return fLowColor; }

	void GetFont(BFont* font) const;
	float StringWidth(const char* string) const;
	void GetFontHeight(font_height* height) const;

	// The window's looper (null outside a window).
	BLooper* Looper() const;

	// Kit-internal.
	BPrivate::ViewData* Data() const { return fData; }

protected:
	// For subclasses whose look depends on the font, colours or
	// enabled state: called after each such change.
	virtual void ViewStateChanged();

private:
	friend class BWindow;
	friend class BPrivate::ViewAccess;

	void attachTo(BWindow* window);
	void detachFromWindow();
	void callAttached();
	void callAllAttached();
	void callDetached();
	void callAllDetached();
	void applyGeometry();
	void parentResized(float dx, float dy);
	void updateVisibility();

	BPrivate::ViewData* fData;
	BRect fFrame;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent;
	BWindow* fWindow;
	std::vector<BView*> fChildren;
	int32 fHideCount;
	rgb_color fViewColor;
	rgb_color fHighColor;
	rgb_color fLowColor;
	BFont fFont;
};

#endif // VIEW_H
