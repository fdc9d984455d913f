#ifndef DIGIT_TEXT_H
#define DIGIT_TEXT_H

#include "EditText.h"

// An EditText whose left-aligned field takes only digits, minus, space and
// the editing and cursor keys from the keyboard, and refuses drops.
class DigitText : public EditText {
public:
	DigitText(BRect frame, const char* name, const char* text);
	virtual ~DigitText();

	virtual void AttachedToWindow();
};

#endif // DIGIT_TEXT_H
