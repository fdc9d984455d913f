#ifndef UTF8_H
#define UTF8_H

#include <SupportDefs.h>

#include <cstddef>

// The number of leading bytes of text (a NUL-terminated UTF-8 string, null
// allowed) that fit into maxBytes without cutting a character in two: the
// whole text when it fits, otherwise the longest prefix of at most maxBytes
// that ends at a character boundary. Bytes that are not valid UTF-8 count
// as characters of one byte each.
int32 Utf8FitLength(const char* text, int32 maxBytes);

// The length in bytes of the character that starts at text, of which at
// most available bytes may be read: 2 to 4 for a complete multi-byte
// character, 1 for anything else (an ASCII byte, or bytes that do not form
// a character). 0 when available is 0.
int32 Utf8CharacterLength(const char* text, size_t available);

// True for a byte that continues a multi-byte character.
inline bool Utf8IsContinuation(char byte)
{
	return ((unsigned char)byte & 0xC0) == 0x80;
}

#endif // UTF8_H
