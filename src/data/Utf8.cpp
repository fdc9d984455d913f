#include "Utf8.h"

#include <cstring>

// The length of the sequence that a lead byte starts, 1 for anything that
// does not start one.
static int32 sequenceLength(unsigned char lead)
{
	if (lead >= 0xF0 && lead <= 0xF4)
		return 4;
	if (lead >= 0xE0 && lead <= 0xEF)
		return 3;
	if (lead >= 0xC2 && lead <= 0xDF)
		return 2;
	return 1;
}

int32 Utf8FitLength(const char* text, int32 maxBytes)
{
	if (text == nullptr || maxBytes <= 0)
		return 0;
	const unsigned char* bytes = (const unsigned char*)text;
	size_t length = strnlen(text, (size_t)maxBytes + 1);
	if (length <= (size_t)maxBytes)
		return (int32)length;

	// The byte at maxBytes is cut off. If it continues a character, find
	// where that character starts (at most three bytes back) and cut there.
	int32 cut = maxBytes;
	if (!Utf8IsContinuation((char)bytes[cut]))
		return cut;
	for (int32 start = cut - 1; start >= 0 && start >= cut - 3; start--) {
		if (Utf8IsContinuation((char)bytes[start]))
			continue;
		if (start + sequenceLength(bytes[start]) > cut)
			return start;
		break;
	}
	return cut;
}

int32 Utf8CharacterLength(const char* text, size_t available)
{
	if (text == nullptr || available == 0)
		return 0;
	int32 length = sequenceLength((unsigned char)text[0]);
	if ((size_t)length > available)
		return 1;
	for (int32 i = 1; i < length; i++) {
		if (!Utf8IsContinuation(text[i]))
			return 1;
	}
	return length;
}
