#include "AdminTexts.h"

#include <Utf8.h>

#include <string>

const char* const gAdminStrings[kAdminTextCount] = {
	"Cash Exchange Rates",
	"Pelcor Shareware Contact",
	"Author Header",
	"E-Mail Only Header",
	"Fax/Postal Only Header",
	"Cash Header",
	"Check Header",
	"Credit Card Header",
	"Invoice Header",
	"First Virtual Header",
	"Single User String",
	"Pelcor Shareware Address",
};

namespace {

// Length of the UTF-8 character that starts at offset; bytes that do not
// form one count as characters of a single byte.
size_t characterLength(const std::string& text, size_t offset)
{
	return (size_t)Utf8CharacterLength(text.c_str() + offset, text.size() - offset);
}

// The exchange rates as shown: one entry per line, spaces where the stored
// form has hyphens.
void toShownRates(char* text)
{
	if (text == nullptr)
		return;
	for (char* c = text; *c != '\0'; c++) {
		if (*c == ',')
			*c = '\n';
		else if (*c == '-')
			*c = ' ';
	}
}

// The exchange rates as stored: entries separated by commas, and the
// neighbours of a parenthesised part turned into hyphens. A neighbour is a
// whole character, so a multi-byte character next to a parenthesis becomes
// one hyphen rather than a broken sequence; a parenthesis at either end of
// the text has no neighbour there to rewrite.
std::string toStoredRates(const char* shown)
{
	std::string text(shown != nullptr ? shown : "");
	for (size_t i = 0; i < text.size(); i++) {
		switch (text[i]) {
			case '\n':
				text[i] = ',';
				break;
			case '(':
				if (i > 0) {
					size_t start = Utf8PreviousCharacterStart(text.data(), text.size(), i);
					text.replace(start, i - start, "-");
					i = start + 1;
				}
				break;
			case ')':
				if (i + 1 < text.size())
					text.replace(i + 1, characterLength(text, i + 1), "-");
				break;
			default:
				break;
		}
	}
	return text;
}

} // namespace

Str ShownExchangeRates(const char* stored)
{
	Str text(stored);
	toShownRates(text);
	return text;
}

Str StoredExchangeRates(const char* shown)
{
	return Str(toStoredRates(shown).c_str());
}

Str ShownAdminText(int32 index, const char* stored)
{
	return index == kExchangeRatesIndex ? ShownExchangeRates(stored) : Str(stored);
}

Str StoredAdminText(int32 index, const char* shown)
{
	return index == kExchangeRatesIndex ? StoredExchangeRates(shown) : Str(shown);
}
