#include "Utf8.h"

#include <cstring>

// The length of the sequence that a lead byte starts, 1 for anything that
// does not start one.
static size_t sequenceLength(unsigned char lead)
{
	if (lead >= 0xF0 && lead <= 0xF4)
		return 4;
	if (lead >= 0xE0 && lead <= 0xEF)
		return 3;
	if (lead >= 0xC2 && lead <= 0xDF)
		return 2;
	return 1;
}

int32 Utf8CharacterLength(const char* text, size_t available)
{
	if (text == nullptr || available == 0)
		return 0;
	size_t length = sequenceLength((unsigned char)text[0]);
	if (length > available)
		return 1;
	for (size_t i = 1; i < length; i++) {
		if (!Utf8IsContinuation(text[i]))
			return 1;
	}
	return (int32)length;
}

size_t Utf8CharacterStart(const char* text, size_t length, size_t offset)
{
	if (offset >= length)
		return length;
	if (!Utf8IsContinuation(text[offset]))
		return offset;
	// A lead byte at most three bytes back whose sequence reaches offset
	// starts the character; anything else leaves offset on its own.
	for (size_t back = 1; back <= 3 && back <= offset; back++) {
		size_t start = offset - back;
		if (Utf8IsContinuation(text[start]))
			continue;
		if (start + sequenceLength((unsigned char)text[start]) > offset)
			return start;
		break;
	}
	return offset;
}

size_t Utf8PreviousCharacterStart(const char* text, size_t length, size_t offset)
{
	for (size_t start = offset - 1; start + 4 >= offset; start--) {
		if (!Utf8IsContinuation(text[start])) {
			size_t whole = (size_t)Utf8CharacterLength(text + start, length - start);
			return whole == offset - start ? start : offset - 1;
		}
		if (start == 0)
			break;
	}
	return offset - 1;
}

size_t Utf8FitLength(const char* text, size_t length, size_t maxBytes)
{
	if (length <= maxBytes)
		return length;
	return Utf8CharacterStart(text, length, maxBytes);
}

int32 Utf8FitLength(const char* text, int32 maxBytes)
{
	if (text == nullptr || maxBytes <= 0)
		return 0;
	// Only the byte just past the limit is needed to tell where to cut.
	size_t length = strnlen(text, (size_t)maxBytes + 1);
	return (int32)Utf8FitLength(text, length, (size_t)maxBytes);
}
