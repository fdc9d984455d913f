#ifndef UTF8_H
#define UTF8_H

// Character boundaries of UTF-8 text kept as bytes. Bytes that are not
// valid UTF-8 count as characters of one byte each, so every function gives
// an answer for any input and never reads outside what it is given.

#include "SupportDefs.h"

#include <cstddef>

// True for a byte that continues a multi-byte character.
inline bool Utf8IsContinuation(char byte)
{
	return ((unsigned char)byte & 0xC0) == 0x80;
}

// The length in bytes of the character that starts at text, of which at
// most available bytes may be read: 2 to 4 for a complete multi-byte
// character, 1 for anything else (an ASCII byte, or bytes that do not form
// a character). 0 when available is 0.
int32 Utf8CharacterLength(const char* text, size_t available);

// The start of the character that the byte at offset belongs to, in text of
// length bytes: offset itself when a character starts there, or when offset
// is at (or past, then length) the end. Cutting text there never leaves
// part of a character on either side.
size_t Utf8CharacterStart(const char* text, size_t length, size_t offset);

// The start of the character that ends just before offset, in text of
// length bytes (0 < offset <= length): where a whole character starts whose
// last byte is at offset - 1, otherwise offset - 1, so that bytes that do
// not form a character are stepped over one at a time.
size_t Utf8PreviousCharacterStart(const char* text, size_t length, size_t offset);

// The number of leading bytes of text that fit into maxBytes without
// cutting a character in two: the whole text when it fits, otherwise the
// longest prefix of at most maxBytes that ends at a character boundary.
// The first form reads a NUL-terminated text (null allowed; maxBytes <= 0
// gives 0), the second length bytes that may hold NULs.
int32 Utf8FitLength(const char* text, int32 maxBytes);
size_t Utf8FitLength(const char* text, size_t length, size_t maxBytes);

#endif // UTF8_H
