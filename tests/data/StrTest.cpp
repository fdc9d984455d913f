/*
 * Checks a string class that keeps null and empty text apart, along with the null-tolerant
 * functions SafeLen and SafeDup. Most tests build a string, change it, and hand it to expectValue,
 * which compares nullness, text and length with an expected Value. The array forms of new and
 * delete are replaced for the whole program, so a test can set a flag and make the next array
 * allocation fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Str.h"

// Array allocations of this test program can be made to fail once, which
// shows what a string keeps when its new block cannot be had.
static thread_local bool gFailNextArrayNew = false;

// Standard containers and std::string allocate through plain operator new, so they do not use up
// the flag.
void* operator new[](std::size_t size)
{
	if (gFailNextArrayNew) {
		// Cleared before the throw, so exactly one allocation fails and later ones work again.
		gFailNextArrayNew = false;
		throw std::bad_alloc();
	}
	// malloc(0) may return null, which would look like a failure, so at least one byte is
	// requested.
	void* block = std::malloc(size > 0 ? size : 1);
	if (block == nullptr)
		throw std::bad_alloc();
	return block;
}

void operator delete[](void* block) noexcept
{
	std::free(block);
}

// The compiler may call this sized form instead of the one above; both must use free, since the
// blocks come from malloc.
void operator delete[](void* block, std::size_t) noexcept
{
	std::free(block);
}

namespace {

// What a string holds: null, or the bytes of its text.
struct Value {
	bool isNull;
	std::string text;
};

Value valueOf(const Str& string)
{
	const char* text = string;
	if (text == nullptr)
		return {true, ""};
	return {false, text};
}

void expectValue(const Str& string, const Value& expected)
{
	Value actual = valueOf(string);
	EXPECT_EQ(actual.isNull, expected.isNull);
	EXPECT_EQ(actual.text, expected.text);
	// A null string must report length 0, as the expected text is then empty.
	EXPECT_EQ(string.length(), (int32)expected.text.size());
}

const Value kNull = {true, ""};
Value text(const char* bytes)
{
	return {false, bytes};
}

} // namespace

TEST(SafeFunctions, TreatNullAsAValue)
{
	EXPECT_EQ(SafeLen(nullptr), 0);
	EXPECT_EQ(SafeLen(""), 0);
	EXPECT_EQ(SafeLen("abc"), 3);
	EXPECT_EQ(SafeDup(nullptr), nullptr);

	char* empty = SafeDup("");
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty[0], '\0');
	delete[] empty;

	const char* original = "Remitto";
	char* copy = SafeDup(original);
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, original);
	EXPECT_STREQ(copy, original);
	delete[] copy;
}

TEST(Str, ConstructionKeepsNullAndEmptyApart)
{
	expectValue(Str(), kNull);
	expectValue(Str(nullptr), kNull);
	expectValue(Str(""), text(""));
	expectValue(Str("name"), text("name"));

	Str null;
	expectValue(Str(null), kNull);
	Str empty("");
	expectValue(Str(empty), text(""));

	// A copy owns a block of its own.
	Str original("shared?");
	Str copy(original);
	EXPECT_NE((char*)copy, (char*)original);
	((char*)copy)[0] = 'S';
	expectValue(original, text("shared?"));
}

// Appending null changes nothing, but appending "" to a null string makes it empty, not null.
TEST(Str, AppendTable)
{
	struct Row {
		const char* name;
		const char* start;
		const char* appended;
		Value expected;
	};
	const std::vector<Row> rows = {
		{"null to null", nullptr, nullptr, kNull},
		{"null to text", "abc", nullptr, text("abc")},
		{"empty to null", nullptr, "", text("")},
		{"text to null", nullptr, "abc", text("abc")},
		{"empty to empty", "", "", text("")},
		{"text to text", "ab", "cd", text("abcd")},
		{"empty to text", "ab", "", text("ab")},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		Str string(row.start);
		string += row.appended;
		expectValue(string, row.expected);
	}
}

TEST(Str, AssignmentTable)
{
	struct Row {
		const char* name;
		const char* start;
		const char* assigned;
		Value expected;
	};
	const std::vector<Row> rows = {
		{"null over text", "abc", nullptr, kNull},
		{"null over null", nullptr, nullptr, kNull},
		{"empty over null", nullptr, "", text("")},
		{"text over empty", "", "xyz", text("xyz")},
		{"text over text", "abc", "longer text", text("longer text")},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		Str string(row.start);
		string = row.assigned;
		expectValue(string, row.expected);

		// Runs the same row through assignment from another Str, whose own value must stay as it
		// was.
		Str other(row.assigned);
		Str target(row.start);
		target = other;
		expectValue(target, row.expected);
		expectValue(other, row.expected);
	}
}

TEST(Str, SelfAssignmentKeepsTheBlock)
{
	Str string("keep me");
	char* block = string;

	Str& same = string;
	string = same;
	EXPECT_EQ((char*)string, block);
	// Here the source is the string's own block; freeing it before copying would lose the text.
	string = block;
	EXPECT_EQ((char*)string, block);
	expectValue(string, text("keep me"));

	Str null;
	null = (const char*)null;
	expectValue(null, kNull);
	null = null;
	expectValue(null, kNull);
}

TEST(Str, OwnTextAsArgument)
{
	Str tail("product entry");
	// Skips the 8 bytes of "product ", so the source lies inside the block being replaced and must
	// be read before that is freed.
	tail = (char*)tail + 8;
	expectValue(tail, text("entry"));

	Str doubled("ab");
	doubled += doubled;
	expectValue(doubled, text("abab"));

	Str partly("xyz");
	// Appends "yz" from the string's own block to "xyz", giving "xyzyz".
	partly += (char*)partly + 1;
	expectValue(partly, text("xyzyz"));

	// Shortening in place through the writable pointer is allowed.
	Str cut("1-9/20");
	((char*)cut)[3] = '\0';
	// The NUL replaces the slash at index 3, and length() must then give 3, not the earlier 6.
	expectValue(cut, text("1-9"));
}

TEST(Str, FailedAllocationKeepsTheOldValue)
{
	Str string("old value");

	// Set right before the statement under test, because the next array allocation on this thread
	// uses it up.
	gFailNextArrayNew = true;
	EXPECT_THROW(string = "new value", std::bad_alloc);
	expectValue(string, text("old value"));

	gFailNextArrayNew = true;
	EXPECT_THROW(string += " and more", std::bad_alloc);
	expectValue(string, text("old value"));

	// Built before the flag is set, or its own allocation would be the one to fail.
	Str other("other");
	gFailNextArrayNew = true;
	EXPECT_THROW(string = other, std::bad_alloc);
	expectValue(string, text("old value"));

	Str null;
	gFailNextArrayNew = true;
	// Even empty text needs a block when the string was null, so this append can fail too and must
	// leave it null.
	EXPECT_THROW(null += "", std::bad_alloc);
	expectValue(null, kNull);
}
