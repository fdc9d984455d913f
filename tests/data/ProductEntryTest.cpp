/*
 * Checks product entries as objects in memory: their defaults, their copies, the parsing of a
 * range text into a list, and the walking and deleting of entry lists. Ownership is the common
 * thread. Each entry has its own texts, MakeUserEntryList leaves both the list and its items to
 * the caller, and DeleteList releases a list together with its entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <List.h>

#include "DataTestSupport.h"
#include "ProductEntry.h"
#include "ProductIter.h"
#include "UserEntry.h"

namespace {

void fillEveryField(ProductEntry& entry)
{
	// Every value differs from the default, and no two numbers are equal, so a field that a copy
	// forgets or swaps with another is noticed.
	entry.name = "Name";
	entry.author = "Author";
	entry.comment = "Comment";
	entry.productCode = "ABCD";
	entry.userPrice = 0;
	entry.sitePrice = 150;
	entry.worldPrice = 900;
	entry.responseRequired = 1;
	entry.emailRequired = 2;
	entry.postalRequired = 3;
	entry.codeRequired = 4;
	entry.keywordRequired = 5;
	entry.keyword = "open sesame";
	entry.userExtension = "1-9/20,10-49/15";
}

void expectSameFields(const ProductEntry& a, const ProductEntry& b)
{
	EXPECT_EQ(textOf(a.name), textOf(b.name));
	EXPECT_EQ(textOf(a.author), textOf(b.author));
	EXPECT_EQ(textOf(a.comment), textOf(b.comment));
	EXPECT_EQ(textOf(a.productCode), textOf(b.productCode));
	EXPECT_EQ(a.userPrice, b.userPrice);
	EXPECT_EQ(a.sitePrice, b.sitePrice);
	EXPECT_EQ(a.worldPrice, b.worldPrice);
	EXPECT_EQ(a.responseRequired, b.responseRequired);
	EXPECT_EQ(a.emailRequired, b.emailRequired);
	EXPECT_EQ(a.postalRequired, b.postalRequired);
	EXPECT_EQ(a.codeRequired, b.codeRequired);
	EXPECT_EQ(a.keywordRequired, b.keywordRequired);
	EXPECT_EQ(textOf(a.keyword), textOf(b.keyword));
	EXPECT_EQ(textOf(a.userExtension), textOf(b.userExtension));
}

} // namespace

TEST(ProductEntry, NewEntryHasTheDefaults)
{
	ProductEntry entry;
	// Name, keyword and range text start as null and not as empty texts, so code that reads them
	// has to expect null.
	EXPECT_EQ((char*)entry.name, nullptr);
	EXPECT_STREQ(entry.author, "Your Name");
	EXPECT_STREQ(entry.comment, "Version 1.0 (or whatever)");
	EXPECT_STREQ(entry.productCode, "XXYY");
	EXPECT_EQ(entry.userPrice, 10);
	EXPECT_EQ(entry.sitePrice, 200);
	EXPECT_EQ(entry.worldPrice, 1000);
	EXPECT_EQ(entry.responseRequired, 0);
	EXPECT_EQ(entry.emailRequired, 0);
	EXPECT_EQ(entry.postalRequired, 0);
	EXPECT_EQ(entry.codeRequired, 0);
	EXPECT_EQ(entry.keywordRequired, 0);
	EXPECT_EQ((char*)entry.keyword, nullptr);
	EXPECT_EQ((char*)entry.userExtension, nullptr);
}

TEST(ProductEntry, CopiesOwnTheirTexts)
{
	ProductEntry original;
	fillEveryField(original);

	ProductEntry copy(original);
	expectSameFields(copy, original);
	// Equal contents at different addresses show that the text was duplicated and not shared.
	EXPECT_NE((char*)copy.name, (char*)original.name);
	EXPECT_NE((char*)copy.userExtension, (char*)original.userExtension);

	ProductEntry assigned;
	assigned = original;
	expectSameFields(assigned, original);

	// Two kinds of change are tried: a new text for one copy, and a single byte written into the
	// buffer of the other. The second would reach the original if the buffers were shared.
	copy.name = "Changed";
	((char*)assigned.keyword)[0] = 'O';
	EXPECT_STREQ(original.name, "Name");
	EXPECT_STREQ(original.keyword, "open sesame");

	// Null texts of the source are copied as null.
	ProductEntry fresh;
	// The target still holds texts here, so the assignment must also drop the old ones.
	assigned = fresh;
	expectSameFields(assigned, fresh);

	// Assigning an entry to itself must keep its texts. An operator that released them before
	// copying would lose the name.
	ProductEntry& same = original;
	original = same;
	EXPECT_STREQ(original.name, "Name");
}

TEST(ProductEntry, MakeUserEntryListTable)
{
	struct Row {
		const char* text;
		bool hasList;
		std::vector<UserEntry> entries;
	};
	// A text without a delimiter, such as "12", gives no list at all, while "," gives an empty
	// one, so callers have to tell null from empty. Empty items are skipped, but an unreadable
	// item ends the scan and keeps what came before: "1-10/5,abc,11-20/4" yields one range. Blanks
	// may stand before a number but not before "-" or "/", text after the price is ignored, and a
	// low above the high is not rejected.
	const std::vector<Row> rows = {
		{nullptr, false, {}},
		{"", false, {}},
		{"12", false, {}},
		{"1-10/5,11-20/4", true, {{1, 10, 5}, {11, 20, 4}}},
		{"1-10/5,,11-20/4", true, {{1, 10, 5}, {11, 20, 4}}},
		{",1-10/5,", true, {{1, 10, 5}}},
		{",", true, {}},
		{"1-10/5,abc,11-20/4", true, {{1, 10, 5}}},
		{"abc,1-10/5", true, {}},
		{"-5", true, {}},
		{"10/20", true, {}},
		{"1-2/", true, {}},
		{"5-1/3", true, {{5, 1, 3}}},
		{" 1- 2/ 3", true, {{1, 2, 3}}},
		{"1 -2/3", true, {}},
		{"1-2 /3", true, {}},
		{"1-2/3 each,4-5/6", true, {{1, 2, 3}, {4, 5, 6}}},
		{"-1--2/-3", true, {{-1, -2, -3}}},
		{"+1-+2/+3", true, {{1, 2, 3}}},
		// Numbers must fit 32 bits; the item that does not stops the scan.
		{"2147483647-2147483647/2147483647", true, {{INT32_MAX, INT32_MAX, INT32_MAX}}},
		{"-2147483648-0/0", true, {{INT32_MIN, 0, 0}}},
		{"1-2147483648/5", true, {}},
		{"-2147483649-1/5", true, {}},
		{"1-9/20,1-2/4294967296,3-4/5", true, {{1, 9, 20}}},
		{"99999999999999999999-1/1", true, {}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(textOf(row.text));
		Str text(row.text);
		BList* list = ProductEntry::MakeUserEntryList(text);
		// The argument is a copy: the caller's text stays whole.
		EXPECT_EQ(textOf(text), textOf(row.text));
		if (!row.hasList) {
			EXPECT_EQ(list, nullptr);
			// Nothing was allocated, so there is nothing to release.
			continue;
		}
		ASSERT_NE(list, nullptr);
		ASSERT_EQ(list->CountItems(), (int32)row.entries.size());
		for (int32 i = 0; i < list->CountItems(); i++) {
			// BList holds untyped pointers, so each item has to be cast back to its type.
			const UserEntry* entry = (const UserEntry*)list->ItemAt(i);
			EXPECT_EQ(entry->low, row.entries[i].low);
			EXPECT_EQ(entry->high, row.entries[i].high);
			EXPECT_EQ(entry->price, row.entries[i].price);
		}
		// Deleting a BList does not delete what its items point to, so the entries go first while
		// the list can still reach them.
		for (int32 i = 0; i < list->CountItems(); i++)
			delete (UserEntry*)list->ItemAt(i);
		delete list;
	}
}

TEST(ProductIter, WalksTheListAsItIsNow)
{
	BList empty;
	ProductIter none(&empty);
	// At the end, or on an empty list, the iterator tests false and the call gives null instead of
	// an item.
	EXPECT_FALSE(none);
	EXPECT_EQ(none(), nullptr);

	// A null list is walked like an empty one.
	ProductIter nothing(nullptr);
	EXPECT_FALSE(nothing);

	// The entries live on the stack and the list merely points at them, so nothing here may delete
	// them.
	ProductEntry first, second, third;
	BList list;
	list.AddItem(&first);
	list.AddItem(&second);

	std::vector<ProductEntry*> seen;
	for (ProductIter iter(&list); iter; iter++) {
		seen.push_back(iter());
		// The count is taken anew at every test.
		if (seen.size() == 1)
			list.AddItem(&third);
	}
	// The third entry was added while the loop stood at the first, and it is still visited.
	EXPECT_EQ(seen, (std::vector<ProductEntry*>{&first, &second, &third}));
}

// What it must release is checked by the sanitized build's leak check.
TEST(ProductEntry, DeleteListReleasesListAndEntries)
{
	// Both a null list and one without items are accepted.
	ProductEntry::DeleteList(nullptr);
	ProductEntry::DeleteList(new BList);

	BList* list = new BList;
	list->AddItem(new ProductEntry);
	// A null item in the middle must not keep the entry behind it from being released.
	list->AddItem(nullptr);
	list->AddItem(new ProductEntry);
	ProductEntry::DeleteList(list);
}
