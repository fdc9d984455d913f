/*
 * Checks the fixed-width byte-order readers and writers, and the conversion between four-byte type
 * codes and text. Literal byte patterns pin down reads and writes separately before a round trip
 * combines them: a reader and writer that swapped bytes alike would pass the round trip but fail
 * against the literals. In the calls that take a bool, true selects big-endian and false
 * little-endian.
 */
#include <ByteOrder.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes 01 .. 08 read in each order, from an odd address so that
// nothing relies on alignment.
TEST(ByteOrderTest, ReadsEachWidthInEachOrder)
{
	// The 0xEE at index 0 is filler; a read that began one byte early would pull it into the
	// result.
	uint8 buffer[9] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
	const uint8* bytes = buffer + 1;
	EXPECT_EQ(ReadBig16(bytes), 0x0102u);
	EXPECT_EQ(ReadLittle16(bytes), 0x0201u);
	EXPECT_EQ(ReadBig32(bytes), 0x01020304u);
	EXPECT_EQ(ReadLittle32(bytes), 0x04030201u);
	EXPECT_EQ(ReadBig64(bytes), 0x0102030405060708ull);
	EXPECT_EQ(ReadLittle64(bytes), 0x0807060504030201ull);
	EXPECT_EQ(Read16(bytes, true), ReadBig16(bytes));
	EXPECT_EQ(Read16(bytes, false), ReadLittle16(bytes));
	EXPECT_EQ(Read32(bytes, true), ReadBig32(bytes));
	EXPECT_EQ(Read32(bytes, false), ReadLittle32(bytes));
	EXPECT_EQ(Read64(bytes, true), ReadBig64(bytes));
	EXPECT_EQ(Read64(bytes, false), ReadLittle64(bytes));
}

TEST(ByteOrderTest, WritesExactlyItsBytes)
{
	struct Row {
		const char* name;
		// A plain function pointer accepts only lambdas that capture nothing, so each row spells
		// out its value.
		void (*write)(uint8*);
		std::vector<uint8> expected;
	};
	const std::vector<Row> rows = {
		{"big 16", [](uint8* b) { WriteBig16(b, 0xA1B2); }, {0xA1, 0xB2}},
		{"little 16", [](uint8* b) { WriteLittle16(b, 0xA1B2); }, {0xB2, 0xA1}},
		{"big 32", [](uint8* b) { WriteBig32(b, 0xA1B2C3D4); }, {0xA1, 0xB2, 0xC3, 0xD4}},
		{"little 32", [](uint8* b) { WriteLittle32(b, 0xA1B2C3D4); }, {0xD4, 0xC3, 0xB2, 0xA1}},
		{"either 16 big", [](uint8* b) { Write16(b, 0xA1B2, true); }, {0xA1, 0xB2}},
		{"either 16 little", [](uint8* b) { Write16(b, 0xA1B2, false); }, {0xB2, 0xA1}},
		{"either 32 big", [](uint8* b) { Write32(b, 0xA1B2C3D4, true); }, {0xA1, 0xB2, 0xC3, 0xD4}},
		{"either 32 little", [](uint8* b) { Write32(b, 0xA1B2C3D4, false); },
			{0xD4, 0xC3, 0xB2, 0xA1}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// Guard bytes on both sides show that nothing else is written.
		std::vector<uint8> buffer(row.expected.size() + 2, 0x5A);
		// Starting at index 1 leaves one guard on each side: for "big 16" the whole buffer must
		// end up as 5A A1 B2 5A.
		row.write(buffer.data() + 1);
		std::vector<uint8> expected = row.expected;
		expected.insert(expected.begin(), 0x5A);
		expected.push_back(0x5A);
		EXPECT_EQ(buffer, expected);
	}
}

TEST(ByteOrderTest, WrittenValuesReadBack)
{
	const std::vector<uint32> values = {0, 1, 0x80, 0xFFFF, 0x12345678, 0x80000000, 0xFFFFFFFF};
	for (uint32 value : values) {
		SCOPED_TRACE(value);
		uint8 bytes[4];
		WriteBig32(bytes, value);
		EXPECT_EQ(ReadBig32(bytes), value);
		WriteLittle32(bytes, value);
		EXPECT_EQ(ReadLittle32(bytes), value);
		// The cast keeps the low half, so 0x12345678 is tested as 0x5678 and 0x80000000 as 0.
		WriteBig16(bytes, (uint16)value);
		EXPECT_EQ(ReadBig16(bytes), (uint16)value);
		WriteLittle16(bytes, (uint16)value);
		EXPECT_EQ(ReadLittle16(bytes), (uint16)value);
	}
}

TEST(ByteOrderTest, TypeCodesAsText)
{
	char text[5];
	FormatTypeCode('pent', text);
	EXPECT_STREQ(text, "pent");
	FormatTypeCode(0x41424300, text);
	// The code's last byte is zero, so the text has a NUL at index 3 as well as the terminator at
	// index 4. A C-string comparison would stop at the first one, hence the explicit length of 4.
	EXPECT_EQ(std::string(text, 4), std::string("ABC\0", 4));
	EXPECT_EQ(text[4], '\0');

	type_code type = 0;
	EXPECT_TRUE(ParseTypeCode("awgn", &type));
	EXPECT_EQ(type, (type_code)'awgn');
	// The first byte lands highest, and bytes above 0x7F must not be sign-extended into their
	// neighbours.
	EXPECT_TRUE(ParseTypeCode("\xff\x01 z", &type));
	EXPECT_EQ(type, 0xFF01207Au);

	struct Row {
		const char* name;
		const char* text;
	};
	const std::vector<Row> refused = {
		{"null", nullptr},
		{"empty", ""},
		{"three bytes", "abc"},
		{"five bytes", "abcde"},
	};
	for (const Row& row : refused) {
		SCOPED_TRACE(row.name);
		// Presetting a known value shows that a refused parse leaves the output untouched.
		type = 'keep';
		EXPECT_FALSE(ParseTypeCode(row.text, &type));
		EXPECT_EQ(type, (type_code)'keep');
	}
}

} // namespace
