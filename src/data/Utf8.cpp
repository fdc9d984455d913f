#include "Utf8.h"

#include <cstring>

static bool isContinuation(unsigned char byte)
{
	return (byte & 0xC0) == 0x80;
}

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
	if (!isContinuation(bytes[cut]))
		return cut;
	for (int32 start = cut - 1; start >= 0 && start >= cut - 3; start--) {
		if (isContinuation(bytes[start]))
			continue;
		if (start + sequenceLength(bytes[start]) > cut)
			return start;
		break;
	}
	return cut;
}
