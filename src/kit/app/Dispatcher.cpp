#include "AppKitPrivate.h"

#include "Looper.h"
#include "Message.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>

using BPrivate::LooperState;
using BPrivate::QueuedMessage;

namespace {

const QEvent::Type kDispatchEvent = QEvent::Type(QEvent::User + 0x4b1);

// Serves the queues on the GUI thread when woken by schedule_dispatch.
class Dispatcher : public QObject {
public:
	bool event(QEvent* event) override;
	void serve();

	std::atomic<bool> fScheduled{false};
	size_t fNext = 0;
};

// Guards gDispatcher and gGuiThread.
std::mutex gDispatcherMutex;
Dispatcher* gDispatcher = nullptr;
QThread* gGuiThread = nullptr;

// Ends a dispatch or a direct hook call that holds the looper's lock.
void finishDispatch(const std::shared_ptr<LooperState>& state)
{
	bool deleted = state->endBusy();
	state->unlock();
	if (deleted)
		BPrivate::notify_waiters();
}

// Picks the next looper whose queue can be served now, round robin, and
// takes its lock.
std::shared_ptr<LooperState> pickReady(size_t& next)
{
	std::vector<std::shared_ptr<LooperState>> loopers = BPrivate::all_loopers();
	for (size_t i = 0; i < loopers.size(); i++) {
		const std::shared_ptr<LooperState>& state = loopers[(next + i) % loopers.size()];
		if (!state->running || state->busy > 0)
			continue;
		{
			std::lock_guard<std::mutex> guard(state->mutex);
			if (!state->alive || state->queue.empty())
				continue;
		}
		if (!state->tryLockIdle())
			continue;
		next = (next + i + 1) % loopers.size();
		return state;
	}
	return nullptr;
}

void dispatchOne(const std::shared_ptr<LooperState>& state)
{
	// Another thread may have quit the looper since it was picked. The lock
	// is given back only after the queue's mutex, which unlock takes too.
	QueuedMessage entry;
	bool gone;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		gone = !state->alive || state->queue.empty();
		if (!gone) {
			entry = std::move(state->queue.front());
			state->queue.pop_front();
		}
	}
	if (gone) {
		state->unlock();
		return;
	}
	state->busy++;
	BLooper* looper = state->looper;
	if (entry.call) {
		entry.call();
	} else {
		BHandler* handler = looper;
		if (entry.handlerToken != 0) {
			handler = BPrivate::find_handler(entry.handlerToken);
			// A handler that is gone or has moved to another looper
			// gets nothing.
			if (handler != nullptr && handler->Looper() != looper)
				handler = nullptr;
		}
		if (handler != nullptr)
			looper->DispatchQueued(entry.message, handler);
		else
			delete entry.message;
	}
	finishDispatch(state);
	BPrivate::notify_waiters();
}

bool Dispatcher::event(QEvent* event)
{
	if (event->type() != kDispatchEvent)
		return QObject::event(event);
	fScheduled = false;
	serve();
	return true;
}

void Dispatcher::serve()
{
	// A bounded round, so that painting and input get their turn between
	// long bursts of messages.
	for (int32 budget = 200; budget > 0; budget--) {
		std::shared_ptr<LooperState> state = pickReady(fNext);
		if (!state)
			return;
		dispatchOne(state);
	}
	BPrivate::schedule_dispatch();
}

} // namespace

namespace BPrivate {

bool looper_is_idle(const std::shared_ptr<LooperState>& state)
{
	if (state->busy > 0)
		return false;
	return state->countLocks() == 0;
}

void call_in_looper(BLooper* looper, BHandler* handler, std::function<void()> call)
{
	if (looper == nullptr) {
		call();
		return;
	}
	// A copy: the call may quit the looper, whose object (and member) is
	// deleted once the call returns.
	std::shared_ptr<LooperState> state = looper->State();
	if (is_gui_thread() && state->busy == 0 && state->tryLockIdle()) {
		state->busy++;
		call();
		finishDispatch(state);
		notify_waiters();
		return;
	}
	QueuedMessage entry;
	int32 handlerToken = handler != nullptr ? handler->Token() : 0;
	int32 looperToken = state->token;
	entry.call = [call = std::move(call), handlerToken, looperToken]() {
		if (handlerToken != 0) {
			BHandler* target = find_handler(handlerToken);
			if (target == nullptr || target->Looper() == nullptr
				|| target->Looper()->State()->token != looperToken)
				return;
		}
		call();
	};
	enqueue(state, std::move(entry));
}

BusyScope::BusyScope(const std::shared_ptr<LooperState>& state) :
	fState(state)
{
	if (fState)
		fState->busy++;
}

BusyScope::~BusyScope()
{
	if (!fState)
		return;
	if (fState->endBusy())
		notify_waiters();
	else if (fState->busy == 0)
		schedule_dispatch();
}

void start_dispatcher()
{
	std::lock_guard<std::mutex> guard(gDispatcherMutex);
	if (gDispatcher == nullptr)
		gDispatcher = new Dispatcher;
	gGuiThread = QThread::currentThread();
	gDispatcher->fScheduled = true;
	QCoreApplication::postEvent(gDispatcher, new QEvent(kDispatchEvent));
}

void stop_dispatcher()
{
	std::lock_guard<std::mutex> guard(gDispatcherMutex);
	delete gDispatcher;
	gDispatcher = nullptr;
	gGuiThread = nullptr;
}

bool is_gui_thread()
{
	return gGuiThread != nullptr && QThread::currentThread() == gGuiThread;
}

void schedule_dispatch()
{
	std::lock_guard<std::mutex> guard(gDispatcherMutex);
	if (gDispatcher == nullptr || gDispatcher->fScheduled.exchange(true))
		return;
	QCoreApplication::postEvent(gDispatcher, new QEvent(kDispatchEvent));
}

} // namespace BPrivate
