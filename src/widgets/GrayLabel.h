#ifndef GRAY_LABEL_H
#define GRAY_LABEL_H

#include <StringView.h>

// A one-line label that, once in a window, shows its text in the plain
// system font (its size unchanged) on the windows' light grey.
class GrayLabel : public BStringView {
public:
	// Follows nothing when its parent is resized.
	GrayLabel(BRect frame, const char* name, const char* text);
	virtual ~GrayLabel();

	virtual void AttachedToWindow();
};

#endif // GRAY_LABEL_H
