#ifndef SCREEN_H
#define SCREEN_H

#include "Rect.h"
#include "SupportDefs.h"

class BWindow;

// The screen that shows a window (or the main screen).
class BScreen {
public:
	// window null: the main screen; otherwise the screen showing it.
	explicit BScreen(BWindow* window = nullptr);
	~BScreen();

	// False without an application or a screen.
	bool IsValid() const { return fValid; }
	// The screen in screen coordinates, inclusive: (0, 0, 1023, 767) for a
	// 1024 by 768 screen at the origin. Invalid rectangle when !IsValid().
	BRect Frame() const { return fFrame; }

private:
	BRect fFrame;
	bool fValid;
};

#endif // SCREEN_H
