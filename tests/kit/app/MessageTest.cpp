/*
 * Exercises BMessage as a store of named, typed values: adding, finding, replacing, removing,
 * counting and copying fields, plus the drop data carried beside them. Each test builds its own
 * messages on the stack and calls them directly, with no looper, so no state passes from one test
 * to the next. The usual path is to add under a name, read back through an out parameter, and
 * compare both the returned status and the value. Failure cases matter as much as successes,
 * because callers rely on the exact status code and on out parameters that stay as they were.
 */
#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Point.h>
#include <Rect.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MessageTest, TypedFieldsRoundTrip)
{
	BMessage message('test');
	int marker = 0;
	entry_ref ref("/tmp/folder", "file name");
	ASSERT_EQ(message.AddBool("bool", true), B_OK);
	ASSERT_EQ(message.AddInt32("int32", -7), B_OK);
	// This value needs more than 32 bits: 1 << 40 cut to its low 32 bits is 0, so narrowing
	// anywhere on the way would show up in the comparison.
	ASSERT_EQ(message.AddInt64("int64", INT64_C(1) << 40), B_OK);
	ASSERT_EQ(message.AddFloat("float", 2.5f), B_OK);
	// The two escaped bytes are one UTF-8 character. The field has to keep them as they are, and
	// the second escape ends at 'l' because that is not a hexadecimal digit.
	ASSERT_EQ(message.AddString("string", "h\xc3\xa9llo"), B_OK);
	ASSERT_EQ(message.AddPointer("pointer", &marker), B_OK);
	ASSERT_EQ(message.AddRef("ref", &ref), B_OK);
	ASSERT_EQ(message.AddRect("rect", BRect(1, 2, 3, 4)), B_OK);
	ASSERT_EQ(message.AddPoint("point", BPoint(5, 6)), B_OK);

	// These starting values differ from what was stored, so a Find that returns B_OK without
	// writing its result still fails the check after it.
	bool boolValue = false;
	int32 int32Value = 0;
	int64 int64Value = 0;
	float floatValue = 0;
	const char* stringValue = nullptr;
	void* pointerValue = nullptr;
	entry_ref refValue;
	BRect rectValue;
	BPoint pointValue;
	EXPECT_EQ(message.FindBool("bool", &boolValue), B_OK);
	EXPECT_TRUE(boolValue);
	EXPECT_EQ(message.FindInt32("int32", &int32Value), B_OK);
	EXPECT_EQ(int32Value, -7);
	EXPECT_EQ(message.FindInt64("int64", &int64Value), B_OK);
	EXPECT_EQ(int64Value, INT64_C(1) << 40);
	EXPECT_EQ(message.FindFloat("float", &floatValue), B_OK);
	// 2.5 has an exact binary form, so comparing floats for equality is sound here; a value such
	// as 0.1 would need the same float literal on both sides.
	EXPECT_EQ(floatValue, 2.5f);
	EXPECT_EQ(message.FindString("string", &stringValue), B_OK);
	EXPECT_STREQ(stringValue, "h\xc3\xa9llo");
	EXPECT_EQ(message.FindPointer("pointer", &pointerValue), B_OK);
	// Only the address travels in the message. The comparison is against marker's own address, and
	// marker is never read through the pointer.
	EXPECT_EQ(pointerValue, &marker);
	EXPECT_EQ(message.FindRef("ref", &refValue), B_OK);
	EXPECT_EQ(refValue, ref);
	EXPECT_EQ(message.FindRect("rect", &rectValue), B_OK);
	EXPECT_EQ(rectValue, BRect(1, 2, 3, 4));
	EXPECT_EQ(message.FindPoint("point", &pointValue), B_OK);
	EXPECT_EQ(pointValue, BPoint(5, 6));
	// A multi-character constant has type int while what is unsigned, hence the cast.
	EXPECT_EQ(message.what, (uint32)'test');
}

TEST(MessageTest, ErrorsLeaveTheOutParameterAlone)
{
	BMessage message;
	message.AddInt32("number", 3);
	struct Case {
		const char* label;
		status_t status;
		status_t expected;
	};
	int32 value = 99;
	bool flag = true;
	const char* string = "unchanged";
	// The calls run while this array is initialised, from top to bottom, and the loop below only
	// compares saved results. All the Find rows share value, flag or string, so one stray write by
	// any of them is caught after the loop. With a single number stored, 0 is the one valid index
	// and 1 is already past the end.
	const Case cases[] = {
		{"missing name", message.FindInt32("absent", &value), B_NAME_NOT_FOUND},
		{"other type", message.FindBool("number", &flag), B_BAD_TYPE},
		{"other type as string", message.FindString("number", &string), B_BAD_TYPE},
		{"index past the end", message.FindInt32("number", 1, &value), B_BAD_INDEX},
		{"negative index", message.FindInt32("number", -1, &value), B_BAD_INDEX},
		{"null name", message.FindInt32(nullptr, &value), B_BAD_VALUE},
		{"adding another type", message.AddString("number", "x"), B_BAD_TYPE},
		{"adding under a null name", message.AddInt32(nullptr, 1), B_BAD_VALUE},
	};
	for (const Case& row : cases) {
		SCOPED_TRACE(row.label);
		EXPECT_EQ(row.status, row.expected);
	}
	EXPECT_EQ(value, 99);
	EXPECT_TRUE(flag);
	EXPECT_STREQ(string, "unchanged");
	int32 count = 0;
	// The type pointer may be null when only the count is wanted. A count of 1 shows that the
	// refused AddString did not append to the field.
	EXPECT_EQ(message.GetInfo("number", nullptr, &count), B_OK);
	EXPECT_EQ(count, 1);
}

TEST(MessageTest, SeveralValuesUnderOneNameKeepTheirOrder)
{
	BMessage message;
	entry_ref first("/a", "one");
	entry_ref second("/b", "two");
	// A ref with a folder but a null name has to come back with the name still null, not as an
	// empty string.
	entry_ref third("/c", nullptr);
	message.AddRef("refs", &first);
	message.AddRef("refs", &second);
	message.AddRef("refs", &third);
	message.AddString("names", "x");
	message.AddString("names", "");

	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("refs", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_REF_TYPE);
	EXPECT_EQ(count, 3);
	entry_ref found;
	ASSERT_EQ(message.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found, second);
	ASSERT_EQ(message.FindRef("refs", 2, &found), B_OK);
	EXPECT_STREQ(found.directory, "/c");
	EXPECT_EQ(found.name, nullptr);
	EXPECT_FALSE(message.HasRef("refs", 3));

	const char* name = nullptr;
	// The index in this form of GetInfo counts names of the given type, not values. "names" holds
	// two strings but is one name, so index 0 finds it with a count of 2 and index 1 is out of
	// range.
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "names");
	EXPECT_EQ(count, 2);
	EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 1, &name, &type), B_BAD_INDEX);
	// Five values were added under two names, and names are what is counted.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_REF_TYPE), 1);

	// Removing index 0 moves later values down: "x" goes, and the empty string becomes the first
	// value. Removing index 0 again takes the last value, and the name disappears with it.
	EXPECT_EQ(message.RemoveData("names", 0), B_OK);
	EXPECT_STREQ(message.GetString("names"), "");
	EXPECT_EQ(message.RemoveData("names", 0), B_OK);
	EXPECT_FALSE(message.HasString("names"));
	EXPECT_EQ(message.RemoveName("refs"), B_OK);
	EXPECT_EQ(message.RemoveName("refs"), B_NAME_NOT_FOUND);
	EXPECT_TRUE(message.IsEmpty());
}

TEST(MessageTest, CopiesAreDeepAndIndependent)
{
	BMessage inner('innr');
	inner.AddString("text", "nested");
	BMessage original('orig');
	original.AddString("text", "first");
	original.AddMessage("inner", &inner);

	BMessage copy(original);
	copy.ReplaceString("text", "changed");
	copy.AddInt32("extra", 1);
	BMessage assigned;
	assigned = original;
	// The source is emptied before the copies are read, so a copy that shared its storage would
	// lose its fields here. MakeEmpty drops the fields but keeps what.
	original.MakeEmpty();

	EXPECT_STREQ(copy.GetString("text"), "changed");
	EXPECT_STREQ(assigned.GetString("text"), "first");
	EXPECT_FALSE(assigned.HasInt32("extra"));
	EXPECT_EQ(assigned.what, (uint32)'orig');
	EXPECT_TRUE(original.IsEmpty());
	EXPECT_EQ(original.what, (uint32)'orig');

	BMessage found;
	ASSERT_EQ(assigned.FindMessage("inner", &found), B_OK);
	EXPECT_EQ(found.what, (uint32)'innr');
	EXPECT_STREQ(found.GetString("text"), "nested");
}

TEST(MessageTest, ReplaceAndDefaults)
{
	BMessage message;
	message.AddInt32("index", 1);
	EXPECT_EQ(message.ReplaceInt32("index", 4), B_OK);
	EXPECT_EQ(message.GetInt32("index", -1), 4);
	// Replace never appends: the field has one value, so index 1 is refused rather than created.
	EXPECT_EQ(message.ReplaceInt32("index", 1, 5), B_BAD_INDEX);
	EXPECT_EQ(message.ReplaceBool("index", true), B_BAD_TYPE);
	EXPECT_EQ(message.ReplaceBool("missing", true), B_NAME_NOT_FOUND);
	// The Get calls return the caller's default when the name is absent, which hides the reason;
	// the Find calls are the ones that report it.
	EXPECT_EQ(message.GetInt32("missing", -1), -1);
	EXPECT_FALSE(message.GetBool("missing"));
	EXPECT_STREQ(message.GetString("missing", "default"), "default");

	// A null string is stored as the empty string.
	EXPECT_EQ(message.AddString("empty", (const char*)nullptr), B_OK);
	EXPECT_STREQ(message.GetString("empty", "default"), "");
}

// What a view is offered on a drop: raw bytes of a MIME type, and where the
// drop landed; both survive a copy.
TEST(MessageTest, RawDataAndDropsAsAViewIsOffered)
{
	BMessage message(B_SIMPLE_DATA);
	EXPECT_FALSE(message.WasDropped());
	const char text[] = "dropped text";
	// The length 12 leaves out the terminating zero (7 + 1 + 4 characters), so a reader must use
	// the returned size and not treat the data as a C string.
	ASSERT_EQ(message.AddData("text/plain", B_MIME_TYPE, text, 12), B_OK);
	ASSERT_EQ(message.AddData("text/plain", B_MIME_TYPE, "x", 1), B_OK);
	message.SetDropped(true, 12.5f, 40);

	BMessage copy(message);
	EXPECT_TRUE(copy.WasDropped());
	EXPECT_EQ(copy.DropPoint(), BPoint(12.5f, 40));
	const void* data = nullptr;
	ssize_t size = 0;
	ASSERT_EQ(copy.FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, size), "dropped text");
	// B_ANY_TYPE skips the type check, while the index still selects among the values under the
	// name.
	ASSERT_EQ(copy.FindData("text/plain", B_ANY_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, size), "x");

	data = nullptr;
	// A real size cannot be negative, so -5 surviving the three failed lookups shows that none of
	// them wrote to it.
	size = -5;
	EXPECT_EQ(copy.FindData("text/plain", B_STRING_TYPE, &data, &size), B_BAD_TYPE);
	EXPECT_EQ(copy.FindData("text/plain", B_MIME_TYPE, 2, &data, &size), B_BAD_INDEX);
	EXPECT_EQ(copy.FindData("other", B_MIME_TYPE, &data, &size), B_NAME_NOT_FOUND);
	EXPECT_EQ(data, nullptr);
	EXPECT_EQ(size, -5);
}

} // namespace
