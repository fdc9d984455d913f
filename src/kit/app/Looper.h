#ifndef LOOPER_H
#define LOOPER_H

#include "Handler.h"

#include <memory>
#include <vector>

class BMessage;

namespace BPrivate {
struct LooperState;
}

// A message loop with its own FIFO queue. Every looper is served by the
// application's GUI thread, one message at a time, and never re-entrantly:
// while one of its handlers runs (also while that handler waits in a modal
// alert or for a dialog) messages posted to the looper are held, while
// other loopers keep being served.
//
// A looper starts serving its queue when Run is called (a window: when it
// is first shown); messages posted before that wait. A looper that quits
// is deleted by the kit once the dispatch that quit it has returned.
class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr);
	// Loopers are deleted through Quit; deleting one directly is allowed
	// only while none of its handlers runs.
	virtual ~BLooper();

	// Queue a copy of the message (or a new message with that code) for
	// this looper, addressed to handler (the looper itself when null).
	// Safe from any thread. B_BAD_PORT_ID when the looper has quit,
	// B_MISMATCHED_VALUES when handler belongs to another looper,
	// B_BAD_VALUE for a null message. replyTo is accepted and not used.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = nullptr);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = nullptr);

	// Hands one message to its handler. The base answers B_QUIT_REQUESTED
	// addressed to the looper by calling QuitRequested and, on true, Quit;
	// everything else goes to handler->MessageReceived.
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// The message being dispatched (null outside a dispatch); the looper
	// deletes it when the dispatch returns.
	BMessage* CurrentMessage() const { return fCurrentMessage; }

	// Handlers that receive messages in this looper. The looper is one of
	// its own handlers. RemoveHandler: false when handler is not here.
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);

	// Starts serving the queue; returns the looper's thread id. Calling it
	// again returns the same id.
	virtual thread_id Run();
	// Ends the looper: it stops receiving messages at once (messengers to
	// it fail), held messages are discarded, and the object is deleted,
	// right away when none of its handlers runs, otherwise as soon as the
	// running dispatch returns. The caller must not touch the object after.
	virtual void Quit();
	// Asked by B_QUIT_REQUESTED; true lets the looper quit. Base: true.
	virtual bool QuitRequested();

	// Recursive lock: the thread that holds it may lock again and must
	// unlock as often. While anyone holds it the queue is not served. False
	// when the looper quits while waiting.
	bool Lock();
	void Unlock();
	// Waits at most timeout microseconds: B_TIMED_OUT, B_BAD_PORT_ID when
	// the looper has quit.
	status_t LockWithTimeout(bigtime_t timeout);
	// True when the calling thread holds the lock.
	bool IsLocked() const;
	int32 CountLocks() const;

	// An id standing for the looper's thread: valid from Run until the
	// looper is deleted (wait_for_thread waits for that); B_ERROR before
	// Run.
	thread_id Thread() const;
	// The number of messages waiting in the queue.
	int32 CountQueuedMessages() const;

	// Kit-internal.
	const std::shared_ptr<BPrivate::LooperState>& State() const { return fState; }

private:
	std::shared_ptr<BPrivate::LooperState> fState;
	BMessage* fCurrentMessage;
	std::vector<BHandler*> fHandlers;

public:
	// Kit-internal: runs one queued message (used by the dispatcher).
	void DispatchQueued(BMessage* message, BHandler* handler);
};

#endif // LOOPER_H
