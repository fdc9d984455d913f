#ifndef ALIGNED_TEXT_H
#define ALIGNED_TEXT_H

#include <TextView.h>

class BList;
class BMessage;
class BWindow;

// A one-line text field in the fixed-width system font. Tab and Shift+Tab
// move the focus to the next or previous field of the same window, in the
// order the fields were created; hidden fields are skipped. In digits-only
// mode keys other than digits, minus, space and the editing and cursor keys
// are refused with a beep, and drops are refused.
//
// Every field is kept in one process-wide registry, in creation order, from
// its construction to its destruction. The registry is guarded by a lock of
// its own, so fields may be made and destroyed in one window's thread while
// another window navigates.
class AlignedText : public BTextView {
public:
	// textRect: where the text goes, in the field's coordinates. alignRight
	// takes effect when the field joins a window.
	AlignedText(BRect frame, const char* name, BRect textRect, bool alignRight);
	virtual ~AlignedText();

	virtual void AttachedToWindow();
	// A hidden field beeps at every key. Tab navigates; everything else is
	// the digits-only filter's (in that mode) or normal editing.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	// False in digits-only mode, true otherwise; the message is not read.
	virtual bool AcceptsDrop(const BMessage* message);

	// Applies a digit, minus, space, Backspace, Delete or cursor key as
	// normal editing; beeps at and drops every other key.
	void DigitsOnlyKeyDown(const char* bytes, int32 numBytes);
	// Gives the focus to the next (previous) field of window that is not
	// hidden, wrapping at the end (start) of the registry, and selects its
	// text. Nothing happens when no other field qualifies.
	void GotoNextTextField(BWindow* window);
	void GotoPreviousTextField(BWindow* window);

	// Turns digits-only mode on; it stays on for the field's life.
	void MakeDigitsOnly() { _digits_only = true; }
	bool IsDigitsOnly() const { return _digits_only; }
	bool IsAlignedRight() const { return _align_right; }

	// The registry: whether it exists (it does exactly while some field
	// exists), how many fields it holds, and the field at index (null out
	// of range).
	static bool HasTabList();
	static int32 CountTextFields();
	static AlignedText* TextFieldAt(int32 index);

private:
	void gotoTextField(BWindow* window, bool forward);
	// The first field after (before) this one, wrapping, that is shown and
	// in window; null when the walk comes back to this field. Called with
	// the registry locked.
	AlignedText* findTextField(BWindow* window, bool forward) const;

	bool _align_right;
	bool _digits_only;

	static BList* _tab_list;
};

#endif // ALIGNED_TEXT_H
