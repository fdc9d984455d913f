#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

namespace {

// A messenger in a message names the same target, and stops naming it
// once the target is gone.
TEST(MessengerFieldTest, AMessengerFieldNamesItsTarget)
{
	BLooper* looper = new BLooper("target");
	BMessage message('test');
	ASSERT_EQ(message.AddMessenger("to", BMessenger(looper)), B_OK);
	EXPECT_EQ(message.AddInt32("to", 1), B_BAD_TYPE);

	BMessage copy(message);
	BMessenger found;
	ASSERT_EQ(copy.FindMessenger("to", &found), B_OK);
	EXPECT_TRUE(found.IsValid());
	EXPECT_EQ(found, BMessenger(looper));
	EXPECT_EQ(copy.FindMessenger("to", 1, &found), B_BAD_INDEX);
	EXPECT_EQ(copy.FindMessenger("missing", &found), B_NAME_NOT_FOUND);
	int32 number;
	EXPECT_EQ(copy.FindInt32("to", &number), B_BAD_TYPE);

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_FALSE(found.IsValid());
}

} // namespace
