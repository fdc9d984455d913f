#ifndef CHECK_BOX_H
#define CHECK_BOX_H

#include "Control.h"

namespace BPrivate {
class CheckBoxWidget;
}

// A labelled two-state box. A click (or Space while it has the focus)
// flips Value() between B_CONTROL_OFF and B_CONTROL_ON, then invokes, so
// the value is current when the message is handled. SetValue from code
// does not invoke.
class BCheckBox : public BControl {
public:
	BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BCheckBox();

	// Any value other than B_CONTROL_OFF counts as on.
	virtual void SetValue(int32 value);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);

protected:
	virtual void ViewStateChanged();

private:
	friend class BPrivate::CheckBoxWidget;

	void toggle();

	BPrivate::CheckBoxWidget* fBox;
};

#endif // CHECK_BOX_H
