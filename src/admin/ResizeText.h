#ifndef RESIZE_TEXT_H
#define RESIZE_TEXT_H

#include <TextView.h>

// A text view whose text rectangle follows its size: 4 pixels inside its
// bounds on every side, so that lines wrap to the view's current width.
class ResizeText : public BTextView {
public:
	// Empty name, the fixed-width system font, default colour, following
	// all sides of its parent, drawing and told of frame resizes.
	ResizeText(BRect frame, BRect textRect);

	virtual void FrameResized(float width, float height);
};

#endif // RESIZE_TEXT_H
