/*
 * Keeps the wrap width current: B_FRAME_EVENTS makes the kit call FrameResized, which resets the
 * text rectangle.
 */
#include "ResizeText.h"

#include <Font.h>

ResizeText::ResizeText(BRect frame, BRect textRect) :
	BTextView(frame, "", textRect, be_fixed_font, nullptr, B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_FRAME_EVENTS)
{
}

void ResizeText::FrameResized(float width, float height)
{
	BRect textRect(0, 0, width, height);
	textRect.InsetBy(4, 4);
	SetTextRect(textRect);
}
