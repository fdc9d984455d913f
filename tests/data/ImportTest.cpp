/*
 * Checks how an exchange text is read into a product entry, first the matcher that recognizes a
 * key at the start of a line, then Import as a whole. Import lays the file's values over an entry
 * that already has some, so fields the file does not mention keep their values. The results are
 * compared as maps from field name to text, and the expected map is the untouched target plus the
 * changes a row lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "ProductEntry.h"

namespace {

typedef std::map<std::string, std::string> Fields;

// The entry the author window imports into: the defaults and this name.
ProductEntry importTarget()
{
	ProductEntry entry;
	entry.name = "Imported Entry";
	return entry;
}

Fields withChanges(const Fields& changes)
{
	// Starting from the full target means that a row also fails when Import touches a field the
	// row does not name.
	Fields fields = fieldsOf(importTarget());
	for (const auto& [field, value] : changes)
		fields[field] = value;
	return fields;
}

} // namespace

TEST(MatchLinePrefix, ComparesTheKeyAndSkipsTwoBytes)
{
	struct Row {
		const char* line;
		const char* key;
		bool matches;
		int valueOffset;
	};
	// The key has 17 bytes, so a value normally starts at 19. The two skipped bytes are not
	// compared, as "XY" shows, and the skip stops at the end of a short line, giving 17 or 18. The
	// last row shows that the matcher alone cannot tell KeywordRequired from Keyword, so its
	// caller has to.
	const std::vector<Row> rows = {
		{"ProductEntry Name: Foo", "ProductEntry Name", true, 19},
		{"ProductEntry Name", "ProductEntry Name", true, 17},
		{"ProductEntry Name:", "ProductEntry Name", true, 18},
		{"ProductEntry NameXYFoo", "ProductEntry Name", true, 19},
		{"ProductEntry Nam", "ProductEntry Name", false, 0},
		{"productentry name: Foo", "ProductEntry Name", false, 0},
		{" ProductEntry Name: Foo", "ProductEntry Name", false, 0},
		{"ProductEntry KeywordRequired: 1", "ProductEntry Keyword", true, 22},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.line);
		// The pointer starts at a buffer of its own, so a write to it on a failed match would
		// show.
		char untouched[] = "untouched";
		char* value = untouched;
		EXPECT_EQ(ProductEntry::MatchLinePrefix(row.line, row.key, &value), row.matches);
		if (row.matches)
			EXPECT_EQ(value, row.line + row.valueOffset);
		else
			EXPECT_EQ(value, untouched);
	}
}

TEST(Import, ReaderRules)
{
	// The key, colon and blank take 22 bytes, and with 233 more the line fills one piece of 255.
	// Whatever follows on the same line is then read as the start of a new piece.
	const std::string comment255 = "ProductEntry Comment: " + std::string(233, 'c');
	struct Row {
		const char* name;
		std::string contents;
		Fields expected;
	};
	// A second block replaces only the fields it names, so sitePrice keeps the 1 from the first. A
	// carriage return stays in a text but ends a number, so "42" is still read as 42. Numbers
	// beyond 32 bits are clamped and a value without digits gives 0. A Begin line works without
	// its colon, and an unclosed block counts up to the end of the file.
	const std::vector<Row> rows = {
		{"empty file", "", withChanges({})},
		{"no Begin line", "ProductEntry Name: Foo\nProductEntry SitePrice: 5\n", withChanges({})},
		{"text outside the block is ignored",
			"This information was written\n: \nProductEntry Name: Outside\n"
			"ProductEntry Begin: \nProductEntry Name: Foo\nProductEntry End: \n"
			"ProductEntry Author: After\n",
			withChanges({{"name", "Foo"}})},
		{"Begin is case-sensitive", "productentry begin: \nProductEntry Name: Foo\n",
			withChanges({})},
		{"second block overwrites the first",
			"ProductEntry Begin: \nProductEntry Name: First\nProductEntry SitePrice: 1\n"
			"ProductEntry End: \nProductEntry Name: Between\n"
			"ProductEntry Begin: \nProductEntry Name: Second\nProductEntry End: \n",
			withChanges({{"name", "Second"}, {"sitePrice", "1"}})},
		{"last line without a line feed", "ProductEntry Begin: \nProductEntry Name: Last line",
			withChanges({{"name", "Last line"}})},
		{"unclosed block runs to the end",
			"ProductEntry Begin: \nProductEntry Name: A\nProductEntry WorldPrice: 7\n",
			withChanges({{"name", "A"}, {"worldPrice", "7"}})},
		{"carriage returns stay in texts",
			"ProductEntry Begin: \r\nProductEntry Name: Foo\r\nProductEntry SitePrice: 42\r\n"
			"ProductEntry End: \r\nProductEntry Author: ignored\r\n",
			withChanges({{"name", "Foo\r"}, {"sitePrice", "42"}})},
		{"KeywordRequired is not Keyword",
			"ProductEntry Begin: \nProductEntry KeywordRequired: 1\n",
			withChanges({{"keywordRequired", "1"}})},
		{"Keyword sets the text", "ProductEntry Begin: \nProductEntry Keyword: abc\n",
			withChanges({{"keyword", "abc"}})},
		{"numbers as strtol reads them",
			"ProductEntry Begin: \nProductEntry UserPrice: 12abc\nProductEntry SitePrice: abc\n"
			"ProductEntry WorldPrice: -5\nProductEntry ResponseRequired:   +7\n"
			"ProductEntry EMailRequired: 99999999999\nProductEntry PostalRequired: -99999999999\n"
			"ProductEntry CodeRequired: 3 4\n",
			withChanges({{"userPrice", "12"}, {"sitePrice", "0"}, {"worldPrice", "-5"},
				{"responseRequired", "7"}, {"emailRequired", "2147483647"},
				{"postalRequired", "-2147483648"}, {"codeRequired", "3"}})},
		{"key alone",
			"ProductEntry Begin\nProductEntry Name\nProductEntry SitePrice\n"
			"ProductEntry Author:\n",
			withChanges({{"name", ""}, {"sitePrice", "0"}, {"author", ""}})},
		{"empty and spaced values",
			"ProductEntry Begin: \nProductEntry Keyword: \nProductEntry Comment: two  \n"
			"ProductEntry UserExtension: 1-9/20\n",
			withChanges({{"keyword", ""}, {"comment", "two  "}, {"userExtension", "1-9/20"}})},
		{"unknown keys are ignored", "ProductEntry Begin: \nProductEntry Colour: red\nName: Foo\n",
			withChanges({})},
		{"long line is cut into pieces",
			"ProductEntry Begin: \n" + comment255 + "more comment\nProductEntry SitePrice: 3\n",
			withChanges({{"comment", std::string(233, 'c')}, {"sitePrice", "3"}})},
		{"a piece that begins with a key is applied",
			"ProductEntry Begin: \n" + comment255 + "ProductEntry Author: Sneaky\n",
			withChanges({{"comment", std::string(233, 'c')}, {"author", "Sneaky"}})},
		{"a piece that begins with End closes the block",
			"ProductEntry Begin: \n" + comment255 + "ProductEntry End\nProductEntry Name: No\n",
			withChanges({{"comment", std::string(233, 'c')}})},
	};

	TempFolder folder;
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		std::string path = folder.PathOf("entry.txt");
		writeFile(path, row.contents);
		// A fresh target for each row, since values from the row before would otherwise remain.
		ProductEntry entry = importTarget();
		// Even an empty file or one without a block is a success that changes nothing; only a file
		// that cannot be read is an error.
		EXPECT_EQ(entry.Import(path.c_str()), B_OK);
		EXPECT_EQ(fieldsOf(entry), row.expected);
	}
}

TEST(Import, FilesThatCannotBeRead)
{
	TempFolder folder;
	const std::vector<std::string> paths = {
		folder.PathOf("missing.txt"),
		folder.Path(), // a folder opens, but reading it fails
	};
	for (const std::string& path : paths) {
		SCOPED_TRACE(path);
		ProductEntry entry = importTarget();
		// The folder gets past the open, so this also needs the reader to notice a failed read and
		// not take it for an empty file.
		EXPECT_NE(entry.Import(path.c_str()), B_OK);
		EXPECT_EQ(fieldsOf(entry), fieldsOf(importTarget()));
	}
	ProductEntry entry;
	// A null path has to give an error status rather than a crash.
	EXPECT_NE(entry.Import(nullptr), B_OK);
}
