#include <AppDefs.h>
#include <AppKitPrivate.h>
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every test gets an application of its own; making and deleting one per
// test is part of what is tested.
class LooperTest : public testing::Test {
protected:
	void SetUp() override { fApp = new BApplication("application/x-vnd.test-looper"); }
	void TearDown() override { delete fApp; }

	BApplication* fApp = nullptr;
};

// Records the codes it handles, and what CurrentMessage said meanwhile.
class RecordingLooper : public BLooper {
public:
	RecordingLooper() :
		BLooper("recorder")
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (CurrentMessage() == message)
			currentMatched++;
		codes.push_back(message->what);
		values.push_back(message->GetInt32("value", -1));
	}

	std::vector<uint32> codes;
	std::vector<int32> values;
	int32 currentMatched = 0;
};

TEST_F(LooperTest, MessagesArriveInOrderPostedWithCurrentMessageSet)
{
	RecordingLooper* looper = new RecordingLooper;
	for (int32 i = 0; i < 50; i++) {
		BMessage message('numb');
		message.AddInt32("value", i);
		ASSERT_EQ(looper->PostMessage(&message), B_OK);
	}
	// Nothing is served before Run.
	EXPECT_EQ(looper->CountQueuedMessages(), 50);
	looper->Run();
	ASSERT_TRUE(BPrivate::run_until([&] { return looper->values.size() == 50; }));
	for (int32 i = 0; i < 50; i++)
		EXPECT_EQ(looper->values[i], i);
	EXPECT_EQ(looper->currentMatched, 50);
	EXPECT_EQ(looper->CurrentMessage(), nullptr);
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, PostingFromOtherThreadsWakesTheLoop)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();
	BMessenger messenger(looper);
	const int32 kThreads = 4;
	const int32 kEach = 100;
	std::vector<std::thread> threads;
	for (int32 t = 0; t < kThreads; t++) {
		threads.emplace_back([&messenger, t] {
			for (int32 i = 0; i < kEach; i++) {
				BMessage message('thrd');
				message.AddInt32("value", t * 1000 + i);
				messenger.SendMessage(&message);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	ASSERT_TRUE(
		BPrivate::run_until([&] { return looper->values.size() == (size_t)(kThreads * kEach); }));
	// Each thread's messages keep their own order.
	std::vector<int32> last(kThreads, -1);
	for (int32 value : looper->values) {
		int32 thread = value / 1000;
		EXPECT_GT(value % 1000, last[thread]);
		last[thread] = value % 1000;
	}
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, LockIsRecursiveAndPerThread)
{
	BLooper* looper = new BLooper("locks");
	EXPECT_FALSE(looper->IsLocked());
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(looper->CountLocks(), 2);

	// Another thread does not hold it and cannot take it meanwhile.
	bool otherSees = true;
	status_t otherTry = B_OK;
	std::thread other([&] {
		otherSees = looper->IsLocked();
		otherTry = looper->LockWithTimeout(0);
	});
	other.join();
	EXPECT_FALSE(otherSees);
	EXPECT_EQ(otherTry, B_TIMED_OUT);

	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());

	std::thread taker([&] {
		otherTry = looper->LockWithTimeout(1000000);
		if (otherTry == B_OK)
			looper->Unlock();
	});
	taker.join();
	EXPECT_EQ(otherTry, B_OK);
	looper->Lock();
	looper->Quit();
}

TEST_F(LooperTest, HeldMessagesWaitWhileLocked)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();
	looper->Lock();
	looper->PostMessage('wait');
	// Another looper is served meanwhile.
	RecordingLooper* other = new RecordingLooper;
	other->Run();
	other->PostMessage('othr');
	ASSERT_TRUE(BPrivate::run_until([&] { return other->codes.size() == 1; }));
	EXPECT_TRUE(looper->codes.empty());
	looper->Unlock();
	ASSERT_TRUE(BPrivate::run_until([&] { return looper->codes.size() == 1; }));
	for (BLooper* each : {(BLooper*)looper, (BLooper*)other}) {
		each->Lock();
		each->Quit();
	}
}

// On 'wait' gives up its lock, posts itself 'self' and waits in a nested
// loop until the other looper has been served twice (its first message
// posts the second, so the wait spans several rounds of the dispatcher).
class UnlockingWaiter : public BLooper {
public:
	explicit UnlockingWaiter(RecordingLooper* other) :
		BLooper("waiter"),
		fOther(other)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'wait': {
				Unlock();
				PostMessage('self');
				fOther->PostMessage('oth1');
				bool served =
					BPrivate::wait_until([this] { return fOther->codes.size() == 2; }, 10000000);
				Lock();
				log.push_back(served ? "other served twice" : "other not served");
				log.push_back("wait returns");
				break;
			}
			case 'self':
				log.push_back("self");
				break;
			default:
				BLooper::MessageReceived(message);
		}
	}

	std::vector<std::string> log;

private:
	RecordingLooper* fOther;
};

class ChainingLooper : public RecordingLooper {
public:
	void MessageReceived(BMessage* message) override
	{
		RecordingLooper::MessageReceived(message);
		if (message->what == 'oth1')
			PostMessage('oth2');
	}
};

TEST_F(LooperTest, AHandlerThatUnlocksAndWaitsSeesItsOwnMessageOnlyAfterItReturns)
{
	ChainingLooper* other = new ChainingLooper;
	other->Run();
	UnlockingWaiter* waiter = new UnlockingWaiter(other);
	waiter->Run();
	waiter->PostMessage('wait');
	ASSERT_TRUE(BPrivate::run_until([&] { return waiter->log.size() == 3; }));
	EXPECT_EQ(
		waiter->log, (std::vector<std::string>{"other served twice", "wait returns", "self"}));
	EXPECT_EQ(other->codes, (std::vector<uint32>{'oth1', 'oth2'}));
	for (BLooper* each : {(BLooper*)waiter, (BLooper*)other}) {
		each->Lock();
		each->Quit();
	}
}

// Quits itself on 'quit'; tells a flag when it is deleted.
class SelfQuittingLooper : public BLooper {
public:
	explicit SelfQuittingLooper(bool* deleted) :
		fDeleted(deleted)
	{
	}
	~SelfQuittingLooper() override { *fDeleted = true; }

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'quit') {
			Quit();
			// Still here until this dispatch returns.
			stillHere = !*fDeleted;
		}
	}

	bool stillHere = false;

private:
	bool* fDeleted;
};

TEST_F(LooperTest, QuitDeletesAfterTheDispatchAndMessengersFailSafely)
{
	bool deleted = false;
	SelfQuittingLooper* looper = new SelfQuittingLooper(&deleted);
	looper->Run();
	BMessenger messenger(looper);
	EXPECT_TRUE(messenger.IsValid());
	looper->PostMessage('quit');
	looper->PostMessage('late');
	ASSERT_TRUE(BPrivate::run_until([&] { return deleted; }));

	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_PORT_ID);
	EXPECT_FALSE(messenger.LockTarget());
	BLooper* targetLooper = reinterpret_cast<BLooper*>(1);
	EXPECT_EQ(messenger.Target(&targetLooper), nullptr);
	EXPECT_EQ(targetLooper, nullptr);
}

TEST_F(LooperTest, QuitRequestedDecides)
{
	struct Refusing : BLooper {
		bool QuitRequested() override
		{
			asked++;
			return allow;
		}
		int32 asked = 0;
		bool allow = false;
	};
	Refusing* looper = new Refusing;
	looper->Run();
	BMessenger messenger(looper);
	looper->PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(BPrivate::run_until([&] { return looper->asked == 1; }));
	EXPECT_TRUE(messenger.IsValid());
	looper->allow = true;
	looper->PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(BPrivate::run_until([&] { return !messenger.IsValid(); }));
}

TEST_F(LooperTest, MessengerToHandlerReachesIt)
{
	struct Handler : BHandler {
		void MessageReceived(BMessage* message) override { received.push_back(message->what); }
		std::vector<uint32> received;
	};
	RecordingLooper* looper = new RecordingLooper;
	Handler* handler = new Handler;
	looper->AddHandler(handler);
	looper->Run();

	status_t status = B_ERROR;
	BMessenger messenger(handler, nullptr, &status);
	EXPECT_EQ(status, B_OK);
	EXPECT_EQ(messenger.SendMessage('hndl'), B_OK);
	ASSERT_TRUE(BPrivate::run_until([&] { return handler->received.size() == 1; }));
	EXPECT_TRUE(looper->codes.empty());

	// A handler in no looper cannot be a target; one that is deleted
	// makes its messenger invalid.
	Handler loose;
	BMessenger invalid(&loose, nullptr, &status);
	EXPECT_EQ(status, B_MISMATCHED_VALUES);
	EXPECT_EQ(looper->PostMessage('x', &loose), B_MISMATCHED_VALUES);
	looper->RemoveHandler(handler);
	delete handler;
	EXPECT_FALSE(messenger.IsValid());
	looper->Lock();
	looper->Quit();
}

} // namespace

namespace {

// Tells when it is deleted.
class CountedLooper : public BLooper {
public:
	explicit CountedLooper(std::atomic<int32>* deleted) :
		BLooper("counted"),
		fDeleted(deleted)
	{
	}
	~CountedLooper() override { (*fDeleted)++; }

private:
	std::atomic<int32>* fDeleted;
};

} // namespace

// Another thread may quit a looper between the moment the GUI thread picks
// it to serve and the moment it takes the message; the GUI thread must then
// give the looper up and carry on.
TEST_F(LooperTest, QuitFromAnotherThreadWhileMessagesAreServed)
{
	const int32 kRounds = 300;
	std::atomic<int32> deleted{0};
	for (int32 round = 0; round < kRounds; round++) {
		CountedLooper* looper = new CountedLooper(&deleted);
		looper->Run();
		BMessenger messenger(looper);
		std::atomic<bool> quit{false};
		std::thread poster([&] {
			for (int32 i = 0; i < 50 + round % 50; i++)
				messenger.SendMessage('ping');
			looper->Lock();
			looper->Quit();
			quit = true;
		});
		ASSERT_TRUE(BPrivate::run_until([&] { return quit && deleted == round + 1; }));
		poster.join();
	}
	EXPECT_EQ(deleted, kRounds);
}
