/*
 * Runs exchange rate texts from the shown form to the stored one and back, through the direct
 * functions and through those that take a text's index. The index functions must convert at
 * kExchangeRatesIndex and leave a text at index 11 as it is. The end checks null texts and the
 * bounds and ids of the index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdminTexts.h"

namespace {

std::string textOf(const Str& text)
{
	// Keeps null apart from empty: showing a null text gives null, storing one gives an empty
	// text.
	return text == nullptr ? "<null>" : std::string(text);
}

} // namespace

// The exchange rates between the form the administration window shows and
// the one it stores; the other texts are the same in both.
TEST(AdminTexts, ExchangeRateForms)
{
	struct Row {
		const char* name;
		const char* shown;
		const char* stored; // from shown
		// Not always equal to shown, since a typed hyphen comes back as a space.
		const char* back;   // shown again from stored
	};
	// The character on the outer side of each parenthesis becomes a hyphen, whatever it was:
	// "Peso(MXN)17" loses its "o" and "1" and gives "Pes-(MXN)-7". This goes before line breaks
	// becoming commas, so the break in "x", "(y) 1" turns into a hyphen and the two lines join.
	const std::vector<Row> rows = {
		{"lines become entries", "Canada (CAD) 1.37\nJapan (JPY) 104.5",
			"Canada-(CAD)-1.37,Japan-(JPY)-104.5", "Canada (CAD) 1.37\nJapan (JPY) 104.5"},
		{"a hyphen away from parentheses stays", "Euro-zone (EUR) 1.10", "Euro-zone-(EUR)-1.10",
			"Euro zone (EUR) 1.10"},
		{"a neighbour typed without a space is replaced", "Peso(MXN)17", "Pes-(MXN)-7",
			"Pes (MXN) 7"},
		{"parentheses at either end have no neighbour", "(a) b (c)", "(a)-b-(c)", "(a) b (c)"},
		{"a line starting with '(' joins the one before", "x\n(y) 1", "x-(y)-1", "x (y) 1"},
		{"a whole character is replaced next to a parenthesis", "Caf\xC3\xA9(EUR)\xE2\x82\xAC",
			"Caf-(EUR)-", "Caf (EUR) "},
		{"empty", "", "", ""},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		Str stored = StoredExchangeRates(row.shown);
		EXPECT_EQ(textOf(stored), row.stored);
		EXPECT_EQ(textOf(ShownExchangeRates(stored)), row.back);
		EXPECT_EQ(textOf(StoredAdminText(kExchangeRatesIndex, row.shown)), row.stored);
		EXPECT_EQ(textOf(ShownAdminText(kExchangeRatesIndex, stored)), row.back);
		EXPECT_EQ(textOf(StoredAdminText(11, row.shown)), row.shown);
		EXPECT_EQ(textOf(ShownAdminText(11, row.shown)), row.shown);
	}
	EXPECT_EQ(textOf(ShownExchangeRates(nullptr)), "<null>");
	EXPECT_EQ(textOf(StoredExchangeRates(nullptr)), "");

	EXPECT_STREQ(gAdminStrings[0], "Cash Exchange Rates");
	EXPECT_STREQ(gAdminStrings[kAdminTextCount - 1], "Pelcor Shareware Address");
	// An id is the index plus 27, so the last index, 11, gives 38.
	EXPECT_EQ(AdminTextId(0), 27);
	EXPECT_EQ(AdminTextId(11), 38);
	EXPECT_TRUE(IsAdminTextIndex(11));
	EXPECT_FALSE(IsAdminTextIndex(12));
	EXPECT_FALSE(IsAdminTextIndex(-1));
}
