/*
 * Checks the fixed-size binary record in which an entry is stored. MakeRsrc and Flatten turn an
 * entry into bytes, and Unflatten and the ProductEntry constructor turn bytes into an entry; the
 * helpers wrap these pairs so that tests can look at single bytes or at the restored entry. The
 * round trip loses some things on purpose-built inputs: long texts are cut, null texts mostly
 * return empty, flags shrink to 0 or 1, and a range text without a delimiter vanishes. The last
 * test holds the one-pass writers to the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <List.h>

#include "DataTestSupport.h"
#include "ProductEntry.h"
#include "ProductEntryRsrc.h"
#include "Utf8.h"

namespace {

// Four bytes in UTF-8 (U+1F600), two bytes (U+00E9), three bytes (U+20AC).
const char kFourByte[] = "\xF0\x9F\x98\x80";
const char kTwoByte[] = "\xC3\xA9";
const char kThreeByte[] = "\xE2\x82\xAC";

std::string repeat(char c, size_t count)
{
	return std::string(count, c);
}

std::vector<uint8> flatten(const ProductEntry& entry)
{
	ProductEntryRsrc record;
	entry.MakeRsrc(record);
	// Filled with a marker so that bytes left unwritten show.
	std::vector<uint8> bytes(kProductEntryRsrcSize, 0xAA);
	record.Flatten(bytes.data());
	return bytes;
}

ProductEntry unflatten(const std::vector<uint8>& bytes)
{
	ProductEntryRsrc record;
	// Only a pointer is passed, without a length, so the vector has to hold a whole record.
	record.Unflatten(bytes.data());
	return ProductEntry(record);
}

int32 int32At(const std::vector<uint8>& bytes, size_t offset)
{
	// Puts the number together from the lowest byte up, so the stored order is checked whatever
	// the machine's own order is. The unsigned casts keep the shift by 24 out of the sign bit of a
	// signed number.
	return (int32)((uint32)bytes[offset] | (uint32)bytes[offset + 1] << 8
		| (uint32)bytes[offset + 2] << 16 | (uint32)bytes[offset + 3] << 24);
}

void putInt32(std::vector<uint8>& bytes, size_t offset, int32 value)
{
	// The counterpart of int32At. Shifting the unsigned value makes negative numbers work too: -3
	// is stored as FD FF FF FF.
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (uint8)((uint32)value >> (8 * i));
}

void putText(std::vector<uint8>& bytes, size_t offset, const char* text)
{
	// Copies no NUL. The zeroed buffers of the callers supply it, except when the text fills its
	// field completely, and the text must not be longer than the field.
	memcpy(bytes.data() + offset, text, strlen(text));
}

struct TextField {
	const char* name;
	// Start of the field within the flattened record.
	size_t offset;
	// Includes the closing NUL, so a field of 32 stores at most 31 bytes of text.
	size_t size;
	// A pointer to member, so that a loop can set or read this text on whichever entry it has at
	// hand.
	Str ProductEntry::*member;
};

const std::vector<TextField> kTextFields = {
	{"name", kRsrcNameOffset, 32, &ProductEntry::name},
	{"author", kRsrcAuthorOffset, 32, &ProductEntry::author},
	{"productCode", kRsrcProductCodeOffset, 32, &ProductEntry::productCode},
	{"comment", kRsrcCommentOffset, 32, &ProductEntry::comment},
	{"keyword", kRsrcKeywordOffset, 64, &ProductEntry::keyword},
	{"userExtension", kRsrcUserExtensionOffset, 64, &ProductEntry::userExtension},
};

} // namespace

TEST(Utf8FitLength, CutsOnlyAtCharacterBoundaries)
{
	struct Row {
		const char* name;
		std::string text;
		int32 maxBytes;
		int32 expected;
	};
	// 29 letters and a four-byte character make 33 bytes; the limit of 31 falls inside the
	// character, so the cut goes back to 29. After 27 letters the same character ends exactly at
	// 31 and stays. Stray continuation bytes have no lead byte to go back to, so there the cut
	// stays at the limit of 4 instead of dropping to 0.
	const std::vector<Row> rows = {
		{"fits", "abc", 31, 3},
		{"exactly the limit", repeat('a', 31), 31, 31},
		{"one byte over", repeat('a', 32), 31, 31},
		{"four-byte character straddles", repeat('a', 29) + kFourByte, 31, 29},
		{"four-byte character ends at the limit", repeat('a', 27) + kFourByte + "b", 31, 31},
		{"two-byte character straddles", repeat('a', 30) + kTwoByte, 31, 30},
		{"two-byte character fits", repeat('a', 29) + kTwoByte + "z", 31, 31},
		{"three-byte character straddles", repeat('a', 29) + kThreeByte, 31, 29},
		{"lead byte just past the limit", repeat('a', 31) + kFourByte, 31, 31},
		{"only multibyte characters", std::string(kThreeByte) + kThreeByte + kThreeByte, 7, 6},
		{"stray continuation bytes", repeat('\x80', 10), 4, 4},
		{"zero room", "abc", 0, 0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(Utf8FitLength(row.text.c_str(), row.maxBytes), row.expected);
	}
	// A null text has no bytes that could fit.
	EXPECT_EQ(Utf8FitLength(nullptr, 31), 0);
}

TEST(ProductEntryRsrc, FieldsSitAtTheirOffsets)
{
	ProductEntry entry;
	entry.name = "Widget";
	entry.author = "Ann";
	entry.productCode = "WDGT";
	entry.comment = "v2";
	entry.keyword = "kw";
	entry.userPrice = -2;
	// Four different bytes make the order visible: the lowest, 04, must come first at offset 100
	// and the highest, 01, last at 103.
	entry.sitePrice = 0x01020304;
	entry.worldPrice = 1000;
	entry.responseRequired = 1;
	entry.emailRequired = 0;
	entry.postalRequired = 5;
	entry.codeRequired = -1;
	entry.keywordRequired = 1;

	std::vector<uint8> bytes = flatten(entry);
	// The offsets are written as plain numbers here and not taken from the constants, so a change
	// to the layout, which would make existing records unreadable, fails this test.
	EXPECT_EQ(int32At(bytes, 96), -2);
	EXPECT_EQ(bytes[100], 0x04);
	EXPECT_EQ(bytes[103], 0x01);
	EXPECT_EQ(int32At(bytes, 104), 1000);
	// Each flag takes one byte, and the 5 and the -1 are both stored as 1.
	EXPECT_EQ(std::vector<uint8>(bytes.begin() + 108, bytes.begin() + 113),
		(std::vector<uint8>{1, 0, 1, 1, 1}));

	// Three texts of 32 bytes fill 0 to 95, three numbers follow up to 107 and five flags up to
	// 112. The comment therefore starts at the odd offset 113, and the two 64-byte texts end at
	// 272.
	const std::vector<std::pair<size_t, std::string>> texts = {
		{0, "Widget"}, {32, "Ann"}, {64, "WDGT"}, {113, "v2"}, {145, "kw"}, {209, ""}};
	const std::vector<size_t> sizes = {32, 32, 32, 32, 64, 64};
	for (size_t i = 0; i < texts.size(); i++) {
		SCOPED_TRACE(texts[i].second);
		size_t offset = texts[i].first;
		EXPECT_EQ(std::string((const char*)bytes.data() + offset), texts[i].second);
		// Everything from the NUL to the field's end is zero.
		for (size_t at = offset + texts[i].second.size(); at < offset + sizes[i]; at++)
			EXPECT_EQ(bytes[at], 0) << "at offset " << at;
	}
	// Three zero bytes of padding behind the last text bring the record to 276 bytes.
	EXPECT_EQ(std::vector<uint8>(bytes.begin() + 273, bytes.end()), (std::vector<uint8>{0, 0, 0}));
}

TEST(ProductEntryRsrc, TextsAtTheLimitsAndBeyond)
{
	struct Row {
		const char* name;
		std::string shortText; // for the 32-byte fields
		std::string longText;  // for the 64-byte fields
		std::string shortStored;
		std::string longStored;
	};
	// The limits are 31 and 63 bytes of text. "1-" with 59 nines and a four-byte character takes
	// 65 bytes, so the whole character is dropped and 61 remain, while a two-byte character ends
	// exactly at 63 and is kept. The long text begins with "1-" because a range text without a
	// delimiter would not be read back.
	const std::vector<Row> rows = {
		{"exactly the limit", repeat('s', 31), "1-" + repeat('9', 61), repeat('s', 31),
			"1-" + repeat('9', 61)},
		{"one byte over", repeat('s', 32), "1-" + repeat('9', 62), repeat('s', 31),
			"1-" + repeat('9', 61)},
		{"four-byte character across the limit", repeat('s', 29) + kFourByte,
			"1-" + repeat('9', 59) + kFourByte, repeat('s', 29), "1-" + repeat('9', 59)},
		{"two-byte characters up to the limit", repeat('s', 29) + kTwoByte,
			"1-" + repeat('9', 59) + kTwoByte, repeat('s', 29) + kTwoByte,
			"1-" + repeat('9', 59) + kTwoByte},
		{"much longer", repeat('s', 300), "1-" + repeat('9', 300), repeat('s', 31),
			"1-" + repeat('9', 61)},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		ProductEntry entry;
		for (const TextField& field : kTextFields) {
			// The size of the field decides which of the row's two texts it gets.
			bool isLong = field.size == 64;
			entry.*field.member = (isLong ? row.longText : row.shortText).c_str();
		}
		entry.userPrice = 0;

		std::vector<uint8> bytes = flatten(entry);
		// Reads the same bytes back, so the raw record and the restored text are checked against
		// one result.
		ProductEntry back = unflatten(bytes);
		for (const TextField& field : kTextFields) {
			SCOPED_TRACE(field.name);
			bool isLong = field.size == 64;
			const std::string& stored = isLong ? row.longStored : row.shortStored;
			// The field always ends with a NUL inside it.
			EXPECT_EQ(bytes[field.offset + field.size - 1], 0);
			EXPECT_EQ(std::string((const char*)(back.*field.member)), stored);
		}
	}
}

TEST(ProductEntryRsrc, RoundTripKeepsEveryStoredField)
{
	ProductEntry entry;
	entry.name = "Caf\xC3\xA9 Manager";
	entry.author = nullptr;
	entry.comment = "";
	entry.productCode = "CAFE";
	entry.userPrice = 25;
	entry.sitePrice = -7;
	entry.worldPrice = INT32_MAX;
	entry.responseRequired = 5;
	entry.emailRequired = 1;
	entry.postalRequired = 0;
	// The lowest byte of this number is 0, so cutting it to one byte would turn the flag off. It
	// must be compared with zero to be stored as 1.
	entry.codeRequired = INT32_MIN;
	entry.keywordRequired = 1;
	entry.keyword = nullptr;
	// Without a range text the price of 25 is stored; any range text would put 0 in its place.
	entry.userExtension = nullptr;

	ProductEntry back = unflatten(flatten(entry));
	EXPECT_STREQ(back.name, "Caf\xC3\xA9 Manager");
	// Null texts come back as empty ones.
	ASSERT_NE((char*)back.author, nullptr);
	EXPECT_STREQ(back.author, "");
	ASSERT_NE((char*)back.keyword, nullptr);
	EXPECT_STREQ(back.keyword, "");
	EXPECT_STREQ(back.comment, "");
	EXPECT_STREQ(back.productCode, "CAFE");
	EXPECT_EQ(back.userPrice, 25);
	EXPECT_EQ(back.sitePrice, -7);
	EXPECT_EQ(back.worldPrice, INT32_MAX);
	EXPECT_EQ(back.responseRequired, 1);
	EXPECT_EQ(back.emailRequired, 1);
	EXPECT_EQ(back.postalRequired, 0);
	EXPECT_EQ(back.codeRequired, 1);
	EXPECT_EQ(back.keywordRequired, 1);
	// Unlike the other texts, a missing range text returns as null and not as an empty one.
	EXPECT_EQ((char*)back.userExtension, nullptr);
}

TEST(ProductEntryRsrc, SingleUserPricePrecedence)
{
	// Reading: a stored price wins; a range text counts only with a delimiter.
	struct ReadRow {
		int32 storedPrice;
		const char* storedRange;
		int32 price;
		const char* range;
	};
	const std::vector<ReadRow> readRows = {
		{7, "1-2/3", 7, nullptr},
		{0, "1-2/3", 0, "1-2/3"},
		{0, "12", 0, nullptr},
		{0, "", 0, nullptr},
		{-3, "", -3, nullptr},
	};
	for (const ReadRow& row : readRows) {
		SCOPED_TRACE(std::to_string(row.storedPrice) + " " + row.storedRange);
		// The zeros also close the range text, which is copied in without a NUL.
		std::vector<uint8> bytes(kProductEntryRsrcSize, 0);
		// The record is put together by hand because MakeRsrc does not produce every row: a price
		// of 7 beside a range text is never written, yet the reader has to settle it.
		putInt32(bytes, kRsrcUserPriceOffset, row.storedPrice);
		putText(bytes, kRsrcUserExtensionOffset, row.storedRange);
		ProductEntry entry = unflatten(bytes);
		EXPECT_EQ(entry.userPrice, row.price);
		if (row.range == nullptr)
			EXPECT_EQ((char*)entry.userExtension, nullptr);
		else
			EXPECT_STREQ(entry.userExtension, row.range);
	}

	// Writing: any range text at all is stored, with price 0.
	struct WriteRow {
		int32 price;
		const char* range;
		int32 storedPrice;
		const char* storedRange;
	};
	// An empty range text counts as none and leaves the price of 10 alone. Any other text sets the
	// stored price to 0, even "12", which holds no range.
	const std::vector<WriteRow> writeRows = {
		{10, nullptr, 10, ""},
		{10, "", 10, ""},
		{0, "1-9/20", 0, "1-9/20"},
		{15, "1-9/20", 0, "1-9/20"},
		{15, "12", 0, "12"},
	};
	for (const WriteRow& row : writeRows) {
		SCOPED_TRACE(std::to_string(row.price) + " " + textOf(row.range));
		ProductEntry entry;
		entry.userPrice = row.price;
		entry.userExtension = row.range;
		std::vector<uint8> bytes = flatten(entry);
		EXPECT_EQ(int32At(bytes, kRsrcUserPriceOffset), row.storedPrice);
		EXPECT_EQ(
			std::string((const char*)bytes.data() + kRsrcUserExtensionOffset), row.storedRange);
	}

	// A range text without a delimiter (possible after an import) is stored
	// but does not come back.
	ProductEntry imported;
	// Writing drops the 15 because there is a range text, and reading ignores "12" because it has
	// no delimiter. The entry returns with neither.
	imported.userPrice = 15;
	imported.userExtension = "12";
	ProductEntry back = unflatten(flatten(imported));
	EXPECT_EQ(back.userPrice, 0);
	EXPECT_EQ((char*)back.userExtension, nullptr);
}

TEST(ProductEntryRsrc, FieldsWithoutANul)
{
	// A record written by other means may fill a field completely.
	std::vector<uint8> bytes(kProductEntryRsrcSize, 0);
	// The 32 letters take the whole field, so no NUL stands between the name and the author behind
	// it. The reader has to stop at the field's size instead of searching for a NUL.
	putText(bytes, kRsrcNameOffset, repeat('n', 32).c_str());
	putText(bytes, kRsrcKeywordOffset, repeat('k', 64).c_str());
	putText(bytes, kRsrcPaddingOffset, "xyz");

	ProductEntryRsrc record;
	record.Unflatten(bytes.data());
	ProductEntry entry(record);
	EXPECT_EQ(std::string(entry.name), repeat('n', 32));
	EXPECT_EQ(std::string(entry.keyword), repeat('k', 64));
	// Still empty, so nothing of the overlong name was taken for the author.
	EXPECT_STREQ(entry.author, "");

	// Written again, each field gets its NUL and the padding its zeros.
	std::vector<uint8> again(kProductEntryRsrcSize, 0xAA);
	// The marker bytes reveal padding that Flatten fails to write.
	record.Flatten(again.data());
	// The record object kept all 32 letters, but Flatten gives up the last one to make room for
	// the NUL.
	EXPECT_EQ(std::string((const char*)again.data()), repeat('n', 31));
	EXPECT_EQ(std::string((const char*)again.data() + kRsrcKeywordOffset), repeat('k', 63));
	EXPECT_EQ(again[kRsrcNameOffset + 31], 0);
	// The byte right behind the name field must be the author's own zero.
	EXPECT_EQ(again[kRsrcAuthorOffset], 0);
	EXPECT_EQ(std::vector<uint8>(again.begin() + 273, again.end()), (std::vector<uint8>{0, 0, 0}));
}

// The one-pass record that a store writes is byte for byte the record that
// MakeRsrc and Flatten make, whatever the entry holds.
TEST(ProductEntryRsrc, FlattenRecordWritesTheRecordOfMakeRsrcAndFlatten)
{
	struct Row {
		const char* name;
		std::function<void(ProductEntry&)> fill;
	};
	const std::vector<Row> rows = {
		{"a new entry", [](ProductEntry&) {}},
		{"null texts, odd flags and extreme numbers",
			[](ProductEntry& entry) {
				entry.name = nullptr;
				entry.author = nullptr;
				entry.comment = "";
				entry.productCode = nullptr;
				entry.keyword = nullptr;
				entry.userExtension = nullptr;
				entry.userPrice = INT32_MIN;
				entry.sitePrice = -7;
				entry.worldPrice = INT32_MAX;
				entry.responseRequired = 5;
				entry.emailRequired = -1;
				entry.postalRequired = 0;
				entry.codeRequired = INT32_MIN;
				entry.keywordRequired = 1;
			}},
		{"texts far too long",
			[](ProductEntry& entry) {
				for (const TextField& field : kTextFields)
					entry.*field.member = repeat('x', 300).c_str();
			}},
		{"characters across the limits",
			[](ProductEntry& entry) {
				std::string shortText = repeat('s', 29) + kFourByte;
				// "1-", 58 nines and the three-byte character make exactly 63 bytes, so that
				// character stays and the two-byte one behind it is dropped. The short text
				// instead has its last character across the limit.
				std::string longText = "1-" + repeat('9', 58) + kThreeByte + kTwoByte;
				for (const TextField& field : kTextFields)
					entry.*field.member = (field.size == 64 ? longText : shortText).c_str();
			}},
		{"a range text with a price",
			[](ProductEntry& entry) {
				entry.userPrice = 15;
				entry.userExtension = "1-9/20,10-99/15";
			}},
		{"a range text without a delimiter",
			[](ProductEntry& entry) {
				entry.userPrice = 15;
				entry.userExtension = "12";
			}},
		{"an empty range text",
			[](ProductEntry& entry) {
				entry.userPrice = 40;
				entry.userExtension = "";
			}},
	};
	BList list;
	// Sized once and not grown later, because the list keeps pointers to these elements and a
	// reallocation would leave them dangling.
	std::vector<ProductEntry> entries(rows.size());
	std::vector<uint8> expected;
	for (size_t i = 0; i < rows.size(); i++) {
		SCOPED_TRACE(rows[i].name);
		rows[i].fill(entries[i]);
		std::vector<uint8> made = flatten(entries[i]);
		// Starts from the same marker as the buffer in flatten, so a byte that only one of the two
		// ways leaves unwritten breaks the comparison.
		std::vector<uint8> bytes(kProductEntryRsrcSize, 0xAA);
		entries[i].FlattenRecord(bytes.data());
		EXPECT_EQ(bytes, made);
		// The records are expected back to back in list order, with no gap where a null item
		// stood.
		expected.insert(expected.end(), made.begin(), made.end());
		list.AddItem(&entries[i]);
		// Null items are skipped.
		list.AddItem(nullptr);
	}

	size_t size = 0;
	// The records come back in a new array that belongs to the caller, and its length in bytes
	// goes through the second argument.
	uint8* records = ProductEntry::MakeRecords(&list, &size);
	ASSERT_NE(records, nullptr);
	// Comparing whole vectors checks the reported size as well as the bytes.
	EXPECT_EQ(std::vector<uint8>(records, records + size), expected);
	// The array form of delete has to match the array that MakeRecords returned.
	delete[] records;
}
