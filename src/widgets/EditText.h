#ifndef EDIT_TEXT_H
#define EDIT_TEXT_H

#include <Box.h>

class AlignedText;

// A bevelled frame holding one AlignedText. The frame has no name: the name
// given here is the field's, so a window's FindView finds the field. The
// field is a child of the frame and is destroyed with it.
class EditText : public BBox {
public:
	// The field fills the frame less a one-pixel bevel, (1, 1, W - 2, H - 2)
	// in the frame's coordinates, and holds text ("" for null).
	EditText(BRect frame, const char* name, const char* text, bool alignRight);
	virtual ~EditText();

	virtual void AttachedToWindow();
	// Show and hide the frame together with its field, so that the field's
	// own hidden state, which Tab navigation reads, stays in step.
	virtual void Show();
	virtual void Hide();

	// The text rectangle of a field with the given frame: the same
	// rectangle.
	static BRect calcTextRect(const BRect* rect);

	AlignedText* TextView() const { return _text_view; }
	// Limits what the user can type, paste or drop into the field to
	// maxBytes bytes of UTF-8 (negative: no limit); a key that would pass
	// it beeps and is dropped whole. Text set by code is not cut.
	void SetMaxBytes(int32 maxBytes);

protected:
	AlignedText* _text_view;
};

#endif // EDIT_TEXT_H
