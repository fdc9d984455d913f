#ifndef STRING_VIEW_H
#define STRING_VIEW_H

#include "View.h"

#include <string>

// One line of text in the view's font and high colour on its view colour.
class BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	virtual ~BStringView();

	// Null shows nothing.
	void SetText(const char* text);
	// Null when no text was set.
	const char* Text() const { return fHasText ? fText.c_str() : nullptr; }
	void SetAlignment(alignment flag);
	alignment Alignment() const { return fAlignment; }

	virtual void GetPreferredSize(float* width, float* height);

private:
	void paint(class QPainter& painter);

	std::string fText;
	bool fHasText;
	alignment fAlignment;
};

#endif // STRING_VIEW_H
