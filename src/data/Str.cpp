/*
 * Manages one heap text per Str: SafeDup allocates each copied value with new[], and the
 * destructor and assignments release it with delete[].
 */
#include "Str.h"

#include <cstring>

char* SafeDup(const char* text)
{
	if (text == nullptr)
		return nullptr;
	size_t size = strlen(text) + 1;
	char* copy = new char[size];
	memcpy(copy, text, size);
	return copy;
}

int32 SafeLen(const char* text)
{
	return text == nullptr ? 0 : (int32)strlen(text);
}

Str::Str() :
	fText(nullptr)
{
}

Str::Str(const char* text) :
	fText(SafeDup(text))
{
}

Str::Str(const Str& other) :
	fText(SafeDup(other.fText))
{
}

Str::~Str()
{
	delete[] fText;
}

int32 Str::length() const
{
	return SafeLen(fText);
}

Str& Str::operator=(const Str& other)
{
	if (this != &other)
		*this = other.fText;
	return *this;
}

Str& Str::operator=(const char* text)
{
	// Also covers null assigned to the null string.
	if (text == fText)
		return *this;
	char* copy = SafeDup(text);
	delete[] fText;
	fText = copy;
	return *this;
}

Str& Str::operator+=(const char* text)
{
	if (text == nullptr)
		return *this;
	if (fText == nullptr)
		return *this = text;

	size_t oldLength = strlen(fText);
	size_t addLength = strlen(text);
	// Appending "cd" to "ab" allocates 2 + 2 + 1 bytes; the second copy takes 3 bytes and so
	// brings the NUL along.
	char* joined = new char[oldLength + addLength + 1];
	memcpy(joined, fText, oldLength);
	// text may lie inside fText, which stays valid until the copy is done.
	memcpy(joined + oldLength, text, addLength + 1);
	delete[] fText;
	fText = joined;
	return *this;
}
