/*
 * Builds a left-aligned EditText and puts its field in digits-only mode at construction.
 */
#include "DigitText.h"

#include "AlignedText.h"

DigitText::DigitText(BRect frame, const char* name, const char* text) :
	EditText(frame, name, text, false)
{
	_text_view->MakeDigitsOnly();
}

DigitText::~DigitText()
{
}

void DigitText::AttachedToWindow()
{
	EditText::AttachedToWindow();
}
