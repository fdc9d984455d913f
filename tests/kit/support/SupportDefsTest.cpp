/*
 * Checks the texts of status codes, the conversion of errno values to those codes, and the
 * counting of beeps. One table fixes exact texts, and a pairwise comparison then guards against
 * two codes sharing a number or a text. The beep test works on process-wide state, namely the
 * count and the sound hook, so it resets the count at both ends and removes its hook before
 * finishing.
 */
#include <Beep.h>
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(StatusTextTest, EveryCodeHasItsText)
{
	struct Row {
		status_t status;
		// Owning the string matters: strerror() may reuse its buffer, and several rows call it
		// while the table is being built.
		std::string text;
	};
	// Codes that stand for system errors are expected to carry the system's own wording. Numbers
	// without a text of their own, such as a positive 5, fall back to "Unknown error" and not to
	// null.
	const std::vector<Row> rows = {
		{B_OK, "No error"},
		{B_ERROR, "General error"},
		{B_NO_INIT, "Object not initialized"},
		{B_BAD_INDEX, "Index out of range"},
		{B_BAD_TYPE, "Bad type"},
		{B_NAME_NOT_FOUND, "Name not found"},
		{B_BAD_DATA, "Bad data"},
		{B_BAD_PORT_ID, "Target no longer exists"},
		{B_MISMATCHED_VALUES, "Mismatched values"},
		{B_BAD_THREAD_ID, "Bad thread id"},
		{B_CANCELED, "Operation canceled"},
		{B_NOT_A_FILE, "Not a regular file"},
		{B_FILE_LOCKED, "File is locked by another program"},
		{B_FILE_HAS_LINKS, "File has several hard links; writing one name would split them"},
		{B_FOLDER_NOT_WRITABLE,
			"Permission denied in the folder that holds the file, where a store makes its new copy"},
		{B_NOT_ALLOWED, "Operation not permitted"},
		{B_ENTRY_NOT_FOUND, strerror(ENOENT)},
		{B_PERMISSION_DENIED, strerror(EACCES)},
		{B_NO_MEMORY, strerror(ENOMEM)},
		{B_DEVICE_FULL, strerror(ENOSPC)},
		{5, "Unknown error"},
		{B_GENERAL_ERROR_BASE, "Unknown error"},
		{B_GENERAL_ERROR_BASE + 100, "Unknown error"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.status);
		const char* text = status_text(row.status);
		// Stops the test on null, because the comparison below reads the characters.
		ASSERT_NE(text, nullptr);
		EXPECT_EQ(text, row.text);
	}
}

// A refused operation (EPERM, an immutable file) must not read as a general
// error: no two codes of the kit share a number or a text.
TEST(StatusTextTest, EveryCodeIsDistinct)
{
	const std::vector<status_t> codes = {B_OK, B_ERROR, B_NO_INIT, B_BAD_INDEX, B_BAD_TYPE,
		B_NAME_NOT_FOUND, B_BAD_DATA, B_BAD_PORT_ID, B_MISMATCHED_VALUES, B_BAD_THREAD_ID,
		B_CANCELED, B_NOT_A_FILE, B_FILE_LOCKED, B_FILE_HAS_LINKS, B_FOLDER_NOT_WRITABLE,
		B_NO_MEMORY, B_BAD_VALUE, B_ENTRY_NOT_FOUND, B_PERMISSION_DENIED, B_NOT_ALLOWED,
		B_FILE_EXISTS, B_IO_ERROR, B_BUSY, B_NOT_A_DIRECTORY, B_IS_A_DIRECTORY, B_NAME_TOO_LONG,
		B_LINK_LIMIT, B_DEVICE_FULL, B_READ_ONLY_DEVICE, B_FILE_ERROR, B_UNSUPPORTED, B_TIMED_OUT,
		B_WOULD_BLOCK, B_INTERRUPTED};
	for (size_t i = 0; i < codes.size(); i++) {
		// Starting at i + 1 visits each pair once and keeps a code from being compared with
		// itself.
		for (size_t j = i + 1; j < codes.size(); j++) {
			EXPECT_NE(codes[i], codes[j]) << i << " and " << j;
			EXPECT_STRNE(status_text(codes[i]), status_text(codes[j])) << i << " and " << j;
		}
	}
	EXPECT_EQ(errno_to_status(EPERM), B_NOT_ALLOWED);
	EXPECT_STREQ(status_text(errno_to_status(EPERM)), "Operation not permitted");
}

TEST(StatusTextTest, ErrnoConversion)
{
	EXPECT_EQ(errno_to_status(ENOENT), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(errno_to_status(EEXIST), B_FILE_EXISTS);
	// Zero does not become B_OK, so converting an unset errno after a failure still yields an
	// error. Negative input gets the same answer.
	EXPECT_EQ(errno_to_status(0), B_ERROR);
	EXPECT_EQ(errno_to_status(-3), B_ERROR);
	// The kit's own codes never collide with a negated errno.
	EXPECT_LT(B_CANCELED, -4096);
}

// Four threads beep at once, so the hook may run concurrently and a plain int could lose
// increments.
std::atomic<int> gSounds{0};

void countSound()
{
	gSounds++;
}

TEST(BeepTest, CountsEveryBeepFromEveryThread)
{
	BPrivate::reset_beep_count();
	EXPECT_EQ(BPrivate::beep_count(), 0);
	EXPECT_EQ(beep(), B_OK);
	EXPECT_EQ(BPrivate::beep_count(), 1);

	// The hook is installed after the first beep, which is why the totals differ: 4 * 250 = 1000
	// sounds, but 1001 beeps counted.
	BPrivate::set_beep_sound(countSound);
	gSounds = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([] {
			for (int i = 0; i < 250; i++)
				beep();
		});
	}
	// All threads must finish before the hook is removed and the totals are read, or late beeps
	// would be missed.
	for (std::thread& thread : threads)
		thread.join();
	BPrivate::set_beep_sound(nullptr);

	EXPECT_EQ(BPrivate::beep_count(), 1001);
	EXPECT_EQ(gSounds.load(), 1000);
	// Without a hook, a beep must no longer reach countSound().
	beep();
	EXPECT_EQ(gSounds.load(), 1000);

	BPrivate::reset_beep_count();
	EXPECT_EQ(BPrivate::beep_count(), 0);
}

} // namespace
