/*
 * Checks how UTF-8 text is divided at character boundaries: finding the start of a character,
 * cutting to a byte limit, measuring one character and stepping back over one. Results are byte
 * offsets or byte lengths, not character counts. The tables mix well-formed text with broken
 * sequences, whose bytes are treated as characters of their own so that a walk in either direction
 * can still advance.
 */
#include <Utf8.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joining these at run time also keeps hex escapes apart from the text after them; inside one
// literal, a following hex digit would become part of the escape.
const std::string kTwoByte = "\xC3\xA9";          // é
const std::string kThreeByte = "\xE2\x82\xAC";    // €
const std::string kFourByte = "\xF0\x9F\x98\x80"; // 😀

TEST(Utf8Test, CharacterStartKeepsCharactersWhole)
{
	struct Row {
		const char* name;
		std::string text;
		size_t offset;
		size_t expected;
	};
	// Byte layout: "a" at 0, the two-byte character at 1-2, the three-byte one at 3-5, the
	// four-byte one at 6-9 and "z" at 10, for a length of 11.
	const std::string mixed = "a" + kTwoByte + kThreeByte + kFourByte + "z";
	// Offsets beyond the text clamp to its length, so 40 gives 11. Searching back for a lead byte
	// is not enough: in the last row F0 starts a character that ends at byte 3, so the
	// continuation byte at 4 stands alone.
	const std::vector<Row> rows = {
		{"start of the text", mixed, 0, 0},
		{"ASCII byte", mixed, 10, 10},
		{"lead of a two-byte character", mixed, 1, 1},
		{"inside a two-byte character", mixed, 2, 1},
		{"inside a three-byte character, first", mixed, 4, 3},
		{"inside a three-byte character, last", mixed, 5, 3},
		{"inside a four-byte character, first", mixed, 7, 6},
		{"inside a four-byte character, last", mixed, 9, 6},
		{"end of the text", mixed, 11, 11},
		{"past the end", mixed, 40, 11},
		{"stray continuation bytes stand alone", "ab\x80\x80\x80\x80", 5, 5},
		{"continuation past a short sequence", kTwoByte + "\x80", 2, 2},
		{"lead too far back", "\xF0\x9F\x98\x80\x80", 4, 4},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(Utf8CharacterStart(row.text.data(), row.text.size(), row.offset), row.expected);
	}
}

TEST(Utf8Test, FitLengthOfCountedTextCutsAtABoundary)
{
	struct Row {
		const char* name;
		std::string text;
		size_t maxBytes;
		size_t expected;
	};
	// A character that would cross the limit is dropped whole: after "ab", four bytes do not fit
	// within a limit of 4, so the cut is at 2. Texts with NUL bytes are built with explicit
	// lengths, since a bare literal would end at the first NUL.
	const std::vector<Row> rows = {
		{"fits", "abc", 3, 3},
		{"no room", "abc", 0, 0},
		{"four-byte character straddles", "ab" + kFourByte, 4, 2},
		{"three-byte character ends at the limit", "a" + kThreeByte + "b", 4, 4},
		{"NUL bytes are characters", std::string("a\0b\0c", 5), 4, 4},
		{"cut after a NUL", std::string("a\0", 2) + kTwoByte, 3, 2},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(Utf8FitLength(row.text.data(), row.text.size(), row.maxBytes), row.expected);
	}
	// The NUL-terminated form stops at the first NUL.
	EXPECT_EQ(Utf8FitLength("ab\0cd", 4), 2);
	// A negative limit leaves no room; it must not turn into a huge unsigned one.
	EXPECT_EQ(Utf8FitLength(("a" + kThreeByte).c_str(), -1), 0);
}

TEST(Utf8Test, CharacterLength)
{
	struct Row {
		const char* name;
		std::string text;
		// Given separately from the text so that a row can offer fewer bytes than its character
		// needs.
		size_t available;
		int32 expected;
	};
	// A broken or incomplete sequence has length 1, which lets a forward walk pass the bad byte.
	// Zero is expected only when there is nothing to read.
	const std::vector<Row> rows = {
		{"nothing available", "a", 0, 0},
		{"ASCII", "a", 1, 1},
		{"two bytes", kTwoByte, 2, 2},
		{"three bytes", kThreeByte, 3, 3},
		{"four bytes", kFourByte + "z", 5, 4},
		{"cut short by available", kFourByte, 3, 1},
		{"broken by an ASCII byte", "\xE2\x82z", 3, 1},
		{"lone continuation byte", "\x80", 1, 1},
		{"overlong lead", "\xC0\x80", 2, 1},
		{"lead beyond the Unicode range", "\xF5\x80\x80\x80", 4, 1},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(Utf8CharacterLength(row.text.data(), row.available), row.expected);
	}
	EXPECT_EQ(Utf8CharacterLength(nullptr, 4), 0);
}

TEST(Utf8Test, PreviousCharacterStartStepsBackOverAWholeCharacter)
{
	struct Row {
		const char* name;
		std::string text;
		size_t offset;
		size_t expected;
	};
	const std::string mixed = "a" + kTwoByte + kThreeByte + kFourByte + "z";
	// A lead byte counts only if its sequence ends exactly at the offset. From 6 the lead at 3
	// fits, as 3 + 3 = 6; from 5 the same character would run past the offset, so the step covers
	// just the byte at 4.
	const std::vector<Row> rows = {
		{"after an ASCII byte", mixed, 1, 0},
		{"after a two-byte character", mixed, 3, 1},
		{"after a three-byte character", mixed, 6, 3},
		{"after a four-byte character", mixed, 10, 6},
		{"at the end", mixed, 11, 10},
		{"a character at the very start", kFourByte, 4, 0},
		{"inside a character: the byte alone", mixed, 5, 4},
		{"stray continuation bytes one at a time", "a\x80\x80\x80\x80\x80", 6, 5},
		{"a sequence cut short", "a\xE2\x82(", 3, 2},
		{"a lead whose sequence runs past offset", kThreeByte + "(", 2, 1},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(
			Utf8PreviousCharacterStart(row.text.data(), row.text.size(), row.offset), row.expected);
	}
}

} // namespace
