#ifndef UTF8_H
#define UTF8_H

#include <SupportDefs.h>

// The number of leading bytes of text (a NUL-terminated UTF-8 string, null
// allowed) that fit into maxBytes without cutting a character in two: the
// whole text when it fits, otherwise the longest prefix of at most maxBytes
// that ends at a character boundary. Bytes that are not valid UTF-8 count
// as characters of one byte each.
int32 Utf8FitLength(const char* text, int32 maxBytes);

#endif // UTF8_H
