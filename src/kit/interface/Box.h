#ifndef BOX_H
#define BOX_H

#include "View.h"

#include <string>

// A frame around other views, with an optional label at its top left.
// Children are placed in the box's own coordinates.
class BBox : public BView {
public:
	BBox(BRect frame, const char* name = nullptr,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	virtual ~BBox();

	// Null or "" removes the label.
	void SetLabel(const char* label);
	// Null when there is no label.
	const char* Label() const { return fHasLabel ? fLabel.c_str() : nullptr; }
	border_style Border() const { return fBorder; }

	virtual void AttachedToWindow();

private:
	void paint(class QPainter& painter);

	std::string fLabel;
	bool fHasLabel;
	border_style fBorder;
};

#endif // BOX_H
