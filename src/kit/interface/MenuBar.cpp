/*
 * Passes the bar's settings to BMenu, whose code does the work.
 */
#include "MenuBar.h"

BMenuBar::BMenuBar(
	BRect frame, const char* title, uint32 resizingMode, menu_layout layout, bool resizeToFit) :
	BMenu(frame, title, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout, resizeToFit)
{
}

BMenuBar::~BMenuBar()
{
}
