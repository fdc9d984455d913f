#ifndef BUTTON_H
#define BUTTON_H

#include "Control.h"

namespace BPrivate {
class PushButtonWidget;
}

// A push button. Clicking it (or Space while it has the focus, or Enter
// when it is its window's default button) invokes it: a copy of its
// message goes to the target with "source" (the button) and "when".
class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	// Makes the button its window's default button (true) or stops it
	// being that (false). Outside a window nothing happens.
	virtual void MakeDefault(bool isDefault);
	bool IsDefault() const;

	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void SetLabel(const char* label);

protected:
	virtual void ViewStateChanged();

private:
	friend class BPrivate::PushButtonWidget;

	void clicked();

	BPrivate::PushButtonWidget* fButton;
};

#endif // BUTTON_H
