#ifndef SIMPLE_REQUEST_H
#define SIMPLE_REQUEST_H

#include <Window.h>

#include <cstddef>

class BButton;

// A modal dialog that asks for one line of text: a label, a field holding a
// default text (selected, so typing replaces it), OK and Cancel. Make it
// with new and call Go; the dialog deletes itself when it closes.
class SimpleRequest : public BWindow {
public:
	// Builds the dialog, hidden, placed by findWindowLocation(parent).
	// result is the caller's buffer of resultSize bytes: when the dialog
	// closes it receives the field's text, cut at a character boundary to
	// fit with its NUL. The field takes at most resultSize - 1 bytes, and at
	// most maxTextBytes when that is not negative; a longer default text is
	// cut to that limit. parent may be null (the dialog is then centred on
	// the main screen); the dialog keeps no reference to it.
	SimpleRequest(BWindow* parent, const char* label, const char* defaultText, char* result,
		size_t resultSize, int32 maxTextBytes = -1);
	virtual ~SimpleRequest();

	// Shows the dialog and waits, with the other windows still running,
	// until it has closed and is gone. True when OK (or Enter) closed it;
	// false for Cancel, any other close, or when the application quit
	// first. The dialog object must not be touched afterwards.
	bool Go();

	// Copies the field's text into the result buffer and records whether
	// the close came from the OK button. Always true.
	virtual bool QuitRequested();

	// The dialog's 240 by 80 frame: over the parent, centred horizontally
	// at a third of its spare height, or centred on the parent's screen
	// when the parent is smaller than the dialog.
	static BRect findWindowLocation(BWindow* parent);

private:
	BButton* _ok_button;
	BButton* _cancel_button;
	char* _result;
	size_t _result_size;
};

#endif // SIMPLE_REQUEST_H
