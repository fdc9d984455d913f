#ifndef SCROLL_VIEW_H
#define SCROLL_VIEW_H

#include "View.h"

class QScrollBar;

// A frame around a target view with scroll bars beside it. The scroll
// view takes the target's place: its frame is the target's, grown by the
// border and the scroll bars, and the target becomes its child. For a
// BTextView the bars scroll its text. The scroll view owns the target.
class BScrollView : public BView {
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = 0, bool horizontal = false, bool vertical = false,
		border_style border = B_FANCY_BORDER);
	virtual ~BScrollView();

	BView* Target() const { return fTarget; }
	border_style Border() const { return fBorder; }
	// Whether the scroll view has that bar.
	bool HasScrollBar(orientation direction) const;

private:
	void layout(int width, int height);
	void paintBorder(class QPainter& painter);

	BView* fTarget;
	border_style fBorder;
	QScrollBar* fHorizontal;
	QScrollBar* fVertical;
};

#endif // SCROLL_VIEW_H
