#ifndef STR_H
#define STR_H

#include <SupportDefs.h>

// A new heap copy of text and its NUL, exactly SafeLen(text) + 1 bytes, that
// the caller releases with delete[]; null for a null text. Allocation
// failure propagates as std::bad_alloc.
char* SafeDup(const char* text);

// The number of bytes before the NUL; 0 for a null text.
int32 SafeLen(const char* text);

// One owned, exactly sized heap copy of a NUL-terminated byte string, or
// nothing. The null string (no block) and the empty string (a block holding
// only the NUL) are different values; every operation says which it makes.
// A new value is always complete before the old block is released, so a
// text of the string itself is a valid argument and a failed allocation
// leaves the old value in place. Texts are bytes: no encoding is assumed.
class Str {
public:
	// The null string.
	Str();
	// A copy of text; a null text gives the null string.
	Str(const char* text);
	Str(const Str& other);
	~Str();

	// Bytes before the NUL, counted anew; 0 for the null and the empty string.
	int32 length() const;

	// The text itself, null for the null string. Bytes may be overwritten in
	// place (a NUL shortens the text) but never past the terminating NUL.
	operator char*() const { return fText; }

	// Becomes a copy of other's text; assigning a string to itself changes
	// nothing.
	Str& operator=(const Str& other);
	// Becomes a copy of text (null gives the null string). The very pointer
	// this string holds changes nothing; a pointer into its own text gives
	// that tail.
	Str& operator=(const char* text);
	// Appends text. A null text changes nothing; on the null string this is
	// assignment, so appending "" gives the empty string. text may point into
	// this string's own text.
	Str& operator+=(const char* text);

private:
	char* fText;
};

#endif // STR_H
