/*
 * Queues messages for a looper and its handlers, and runs them when the dispatcher on the GUI
 * thread gives the looper its turn. PostMessage stores a copy, and DispatchQueued later passes it
 * through DispatchMessage to the handler. The queue, locks and life flags sit in a shared
 * LooperState, which can outlive the looper itself. Quit closes the queue and deletes the object,
 * at once or when the running dispatch ends.
 */
#include "Looper.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "Message.h"

#include <QCoreApplication>

#include <algorithm>

using BPrivate::LooperState;
using BPrivate::QueuedMessage;

BLooper::BLooper(const char* name) :
	BHandler(name),
	fState(std::make_shared<LooperState>()),
	fCurrentMessage(nullptr)
{
	fState->token = Token();
	fState->looper = this;
	// Makes Looper() return this looper for itself, which PostMessage checks before it accepts a
	// target.
	AddHandler(this);
	BPrivate::add_looper(fState);
}

BLooper::~BLooper()
{
	fState->closeQueue(true);
	fState->lockCondition.notify_all();
	BPrivate::remove_looper(fState);
	// Handlers are not owned, so they are detached here; otherwise their destructors would call
	// RemoveHandler on a deleted looper.
	for (BHandler* handler : fHandlers) {
		if (handler != this)
			handler->fLooper = nullptr;
	}
	fHandlers.clear();
	fLooper = nullptr;
	fState->looper = nullptr;
	BPrivate::notify_waiters();
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this);
}

status_t BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler*)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (handler == nullptr)
		handler = this;
	if (handler->Looper() != this)
		return B_MISMATCHED_VALUES;
	QueuedMessage entry;
	entry.message = new BMessage(*message);
	// Token 0 stands for the looper itself. Another handler is looked up again by token at
	// dispatch, so one deleted in the meantime gets nothing.
	entry.handlerToken = handler == this ? 0 : handler->Token();
	return BPrivate::enqueue(fState, std::move(entry));
}

void BLooper::DispatchQueued(BMessage* message, BHandler* handler)
{
	// Saved and put back so that a nested dispatch leaves the outer current message in place.
	BMessage* previous = fCurrentMessage;
	fCurrentMessage = message;
	int32 token = fState->token;
	// Read before dispatching, because the message is deleted before the answer is sent. If
	// QuitRequested returns false, Quit is not called, the looper stays alive and the answer is
	// false.
	bool fromAppQuit = message->what == B_QUIT_REQUESTED && handler == this
		&& message->HasBool(BPrivate::kAppQuitField);

	DispatchMessage(message, handler);

	delete message;
	fCurrentMessage = previous;
	if (fromAppQuit) {
		bool quit;
		{
			std::lock_guard<std::mutex> guard(fState->mutex);
			quit = !fState->alive;
		}
		BPrivate::app_quit_answered(token, quit);
	}
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	if (handler != nullptr)
		handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

void BLooper::AddHandler(BHandler* handler)
{
	if (handler == nullptr || handler->fLooper == this)
		return;
	if (handler->fLooper != nullptr)
		handler->fLooper->RemoveHandler(handler);
	handler->fLooper = this;
	fHandlers.push_back(handler);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == nullptr || handler == this || handler->fLooper != this)
		return false;
	fHandlers.erase(std::remove(fHandlers.begin(), fHandlers.end(), handler), fHandlers.end());
	handler->fLooper = nullptr;
	return true;
}

thread_id BLooper::Run()
{
	// Returns at once. Messages posted earlier wait in the queue, since the dispatcher skips a
	// looper that is not running.
	fState->running = true;
	BPrivate::schedule_dispatch();
	return fState->token;
}

void BLooper::Quit()
{
	if (!BPrivate::is_gui_thread() && QCoreApplication::instance() != nullptr) {
		// Another thread: the GUI thread ends the looper in its turn. The
		// caller's locks are released, as it must not touch the looper
		// again.
		while (fState->lockedByCaller())
			fState->unlock();
		// The queued call holds the state rather than this, as the looper may be deleted before
		// the call runs.
		std::shared_ptr<LooperState> state = fState;
		state->closeQueue(false);
		QMetaObject::invokeMethod(
			QCoreApplication::instance(),
			[state] {
				if (!state->destroyed && state->looper != nullptr)
					state->looper->Quit();
			},
			Qt::QueuedConnection);
		return;
	}
	fState->closeQueue(false);
	// The application may be waiting for this looper's answer to its quit.
	BPrivate::app_quit_answered(fState->token, true);
	// While a dispatch or hook is running, deletion waits until busy drops back, so the code up
	// the stack can still use the object. Otherwise the looper must be on the heap, and the caller
	// must not touch it afterwards.
	if (fState->busy > 0)
		fState->deleteWhenIdle = true;
	else
		delete this;
}

bool BLooper::QuitRequested()
{
	return true;
}

bool BLooper::Lock()
{
	return fState->lock();
}

void BLooper::Unlock()
{
	fState->unlock();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		if (fState->destroyed)
			return B_BAD_PORT_ID;
	}
	// A negative timeout counts as 0. After a failure the state is read again, to tell a looper
	// destroyed during the wait from a plain timeout.
	if (fState->lock(timeout < 0 ? 0 : timeout))
		return B_OK;
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->destroyed ? B_BAD_PORT_ID : B_TIMED_OUT;
}

bool BLooper::IsLocked() const
{
	return fState->lockedByCaller();
}

int32 BLooper::CountLocks() const
{
	return fState->countLocks();
}

thread_id BLooper::Thread() const
{
	return fState->running ? fState->token : B_ERROR;
}

int32 BLooper::CountQueuedMessages() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	// A message being dispatched has already left the queue and is not counted.
	return (int32)fState->queue.size();
}
