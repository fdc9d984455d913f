/*
 * Applies font and colours once the label joins a window.
 */
#include "GrayLabel.h"

#include <Font.h>

namespace {

const rgb_color kLightGray = {238, 238, 238, 0};

} // namespace

GrayLabel::GrayLabel(BRect frame, const char* name, const char* text) :
	BStringView(frame, name, text, B_FOLLOW_NONE, B_WILL_DRAW)
{
}

GrayLabel::~GrayLabel()
{
}

void GrayLabel::AttachedToWindow()
{
	BStringView::AttachedToWindow();
	SetFont(be_plain_font, B_FONT_FAMILY_AND_STYLE);
	// Text is drawn against the low colour, so it must match the view colour around it.
	SetLowColor(kLightGray);
	SetViewColor(kLightGray);
}
