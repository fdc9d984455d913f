/*
 * Builds the field inside the frame, sized from the frame moved to its own origin, and passes
 * visibility and byte limits on to it.
 */
#include "EditText.h"

#include "AlignedText.h"

EditText::EditText(BRect frame, const char* name, const char* text, bool alignRight) :
	BBox(frame, nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER),
	_text_view(nullptr)
{
	BRect fieldFrame = frame;
	// A frame of (10, 10, 110, 30) becomes (0, 0, 100, 20), then (1, 1, 99, 19) and finally (1, 1,
	// 98, 18).
	fieldFrame.OffsetTo(0, 0);
	fieldFrame.InsetBy(1, 1);
	fieldFrame.right -= 1;
	fieldFrame.bottom -= 1;
	BRect textRect = calcTextRect(&fieldFrame);
	_text_view = new AlignedText(fieldFrame, name, textRect, alignRight);
	AddChild(_text_view);
	_text_view->SetText(text != nullptr ? text : "");
}

EditText::~EditText()
{
}

void EditText::AttachedToWindow()
{
	BBox::AttachedToWindow();
}

void EditText::Show()
{
	BBox::Show();
	_text_view->Show();
}

void EditText::Hide()
{
	_text_view->Hide();
	BBox::Hide();
}

BRect EditText::calcTextRect(const BRect* rect)
{
	return rect->InsetByCopy(0, 0);
}

void EditText::SetMaxBytes(int32 maxBytes)
{
	_text_view->SetMaxBytes(maxBytes);
}
