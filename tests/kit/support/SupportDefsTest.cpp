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
		std::string text;
	};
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
		ASSERT_NE(text, nullptr);
		EXPECT_EQ(text, row.text);
	}
}

TEST(StatusTextTest, ErrnoConversion)
{
	EXPECT_EQ(errno_to_status(ENOENT), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(errno_to_status(EEXIST), B_FILE_EXISTS);
	EXPECT_EQ(errno_to_status(0), B_ERROR);
	EXPECT_EQ(errno_to_status(-3), B_ERROR);
	// The kit's own codes never collide with a negated errno.
	EXPECT_LT(B_CANCELED, -4096);
}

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

	BPrivate::set_beep_sound(countSound);
	gSounds = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([] {
			for (int i = 0; i < 250; i++)
				beep();
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	BPrivate::set_beep_sound(nullptr);

	EXPECT_EQ(BPrivate::beep_count(), 1001);
	EXPECT_EQ(gSounds.load(), 1000);
	beep();
	EXPECT_EQ(gSounds.load(), 1000);

	BPrivate::reset_beep_count();
	EXPECT_EQ(BPrivate::beep_count(), 0);
}

} // namespace
