#ifndef APP_KIT_PRIVATE_H
#define APP_KIT_PRIVATE_H

// The kit's own plumbing between loopers, the application and the
// interface kit. Not for product code. LooperState.cpp holds a looper's
// lock and queue, LooperList.cpp the list of live loopers, Dispatcher.cpp
// the GUI thread's serving of the queues, NestedWait.cpp the modal waits.

#include "SupportDefs.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

// One entry of a looper's queue: a message for a handler (token 0: the
// looper itself), or a kit call to run in the looper's turn.
struct QueuedMessage {
	BMessage* message = nullptr;
	int32 handlerToken = 0;
	std::function<void()> call;
};

// The part of a looper that outlives it, so that messengers and other
// threads can tell it is gone without touching freed memory.
struct LooperState {
	int32 token = 0;
	BLooper* looper = nullptr;

	// Guards queue, alive and destroyed.
	mutable std::mutex mutex;
	std::deque<QueuedMessage> queue;
	// False once the looper has quit: nothing more is queued.
	bool alive = true;
	// True once the object is deleted.
	bool destroyed = false;

	// The looper's lock.
	mutable std::mutex lockMutex;
	std::condition_variable lockCondition;
	std::thread::id owner;
	int32 lockCount = 0;

	// GUI thread only.
	bool running = false;
	// Dispatches and direct hook calls in progress on this looper.
	int32 busy = 0;
	bool deleteWhenIdle = false;
	// Set for windows: the BWindow the application asks when it quits.
	void* window = nullptr;

	bool lock(bigtime_t timeout = -1);
	// Takes the lock only when nobody holds it.
	bool tryLockIdle();
	void unlock();
	bool lockedByCaller() const;
	int32 countLocks() const;

	// Ends the queue: nothing more is queued and the held messages are
	// deleted. destroy also marks the object deleted, so waiting lockers
	// give up once woken.
	void closeQueue(bool destroy);
	// Takes back one busy mark (GUI thread). When it was the last and the
	// looper quit meanwhile, deletes the looper and returns true; the
	// caller must hold its own reference to this state.
	bool endBusy();
};

// Live loopers in creation order. A looper adds itself when made and
// removes itself when deleted.
void add_looper(const std::shared_ptr<LooperState>& state);
void remove_looper(const std::shared_ptr<LooperState>& state);
std::shared_ptr<LooperState> find_looper(int32 token);
std::vector<std::shared_ptr<LooperState>> all_loopers();

// A fresh token for a handler (never reused).
int32 next_token();

// The live handler with that token, or null.
BHandler* find_handler(int32 token);

// Queues an entry and wakes the GUI thread. B_BAD_PORT_ID when the
// looper is gone.
status_t enqueue(const std::shared_ptr<LooperState>& state, QueuedMessage&& entry);

// True when a handler of the looper could run now: nobody holds its lock
// and nothing of it is running.
bool looper_is_idle(const std::shared_ptr<LooperState>& state);

// Runs call as a handler of the looper: right away when the looper is
// idle and this is the GUI thread (holding its lock meanwhile), else queued
// for its turn; a queued call is dropped when handler (if given) is gone or
// has left the looper by then. Without a looper the call runs right away.
void call_in_looper(BLooper* looper, BHandler* handler, std::function<void()> call);

// Marks the looper busy around code that runs one of its hooks outside
// a dispatch; deletion after Quit waits for the outermost scope.
class BusyScope {
public:
	explicit BusyScope(const std::shared_ptr<LooperState>& state);
	~BusyScope();

private:
	std::shared_ptr<LooperState> fState;
};

// Runs nested event loops until condition holds, the application quits,
// or timeout (microseconds; negative: none) passes. Other loopers keep
// being served. Returns the condition's last value.
bool wait_until(const std::function<bool()>& condition, bigtime_t timeout = -1);

// Re-checks the conditions of the running waits (after a dispatch, or a
// looper's end).
void notify_waiters();

// The dispatcher: created and destroyed with the application.
void start_dispatcher();
void stop_dispatcher();
// True on the thread that runs the GUI.
bool is_gui_thread();
// Asks the GUI thread to serve the queues soon. Any thread.
void schedule_dispatch();

// Set while the application is quitting, so nested waits give up.
bool app_is_quitting();

// Called by the dispatcher after a window handled the application's quit
// request: whether it quit.
void app_quit_answered(int32 windowToken, bool quit);

// The field that marks a B_QUIT_REQUESTED sent by the application's quit.
extern const char* const kAppQuitField;

} // namespace BPrivate

#endif // APP_KIT_PRIVATE_H
