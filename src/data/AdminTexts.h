#ifndef ADMIN_TEXTS_H
#define ADMIN_TEXTS_H

#include <SupportDefs.h>

#include "ResourceFile.h"
#include "Str.h"

// The twelve administrative texts of the Remitto file. Text index (0 to
// kAdminTextCount - 1) is resource (kAdminTextType, kFirstAdminTextId +
// index), stored with its NUL. Text 0, the exchange rates, is shown in a
// form of its own; the others are shown as they are stored.

inline constexpr int32 kExchangeRatesIndex = 0;

// The titles of the texts, in index order, as the administration window's
// Text menu shows them.
extern const char* const gAdminStrings[kAdminTextCount];

inline bool IsAdminTextIndex(int32 index)
{
	return index >= 0 && index < kAdminTextCount;
}

inline int32 AdminTextId(int32 index)
{
	return kFirstAdminTextId + index;
}

// The exchange rates as shown: every ',' becomes a line break and every '-'
// a space. Null gives null.
Str ShownExchangeRates(const char* stored);
// The exchange rates as stored: line breaks become ',', the character
// before a '(' and the one after a ')' become '-' (a whole character, so
// no multi-byte character is broken; a parenthesis at either end of the
// text has no neighbour there). Null gives "".
Str StoredExchangeRates(const char* shown);

// Text index in the form the administration window shows it, from its
// stored form, and back; only text 0 changes.
Str ShownAdminText(int32 index, const char* stored);
Str StoredAdminText(int32 index, const char* shown);

#endif // ADMIN_TEXTS_H
