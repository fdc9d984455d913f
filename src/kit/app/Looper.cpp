#include "Looper.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "Message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

using BPrivate::LooperState;
using BPrivate::QueuedMessage;

namespace {

std::mutex gRegistryMutex;
std::vector<std::shared_ptr<LooperState>>& looperRegistry()
{
	static std::vector<std::shared_ptr<LooperState>> registry;
	return registry;
}

const QEvent::Type kDispatchEvent = QEvent::Type(QEvent::User + 0x4b1);

// Serves the queues on the GUI thread when woken by schedule_dispatch.
class Dispatcher : public QObject {
public:
	bool event(QEvent* event) override;
	void serve();

	std::atomic<bool> fScheduled{false};
	size_t fNext = 0;
};

Dispatcher* gDispatcher = nullptr;
QThread* gGuiThread = nullptr;

struct Waiter {
	const std::function<bool()>* condition;
	QEventLoop* loop;
};
std::vector<Waiter>& waiters()
{
	static std::vector<Waiter> list;
	return list;
}

void finishDispatch(const std::shared_ptr<LooperState>& state)
{
	state->busy--;
	bool remove = state->deleteWhenIdle && state->busy == 0;
	if (remove) {
		state->deleteWhenIdle = false;
		delete state->looper;
	}
	state->unlock();
	if (remove)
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

const char* const kAppQuitField = "_kit:app_quit";

bool LooperState::lock(bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(lockMutex);
	std::thread::id self = std::this_thread::get_id();
	if (lockCount > 0 && owner == self) {
		lockCount++;
		return true;
	}
	auto available = [this] {
		std::lock_guard<std::mutex> stateGuard(mutex);
		return lockCount == 0 || destroyed;
	};
	if (timeout < 0) {
		lockCondition.wait(guard, available);
	} else if (!lockCondition.wait_for(guard, std::chrono::microseconds(timeout), available)) {
		return false;
	}
	{
		std::lock_guard<std::mutex> stateGuard(mutex);
		if (destroyed)
			return false;
	}
	owner = self;
	lockCount = 1;
	return true;
}

bool LooperState::tryLockIdle()
{
	std::lock_guard<std::mutex> guard(lockMutex);
	if (lockCount > 0)
		return false;
	owner = std::this_thread::get_id();
	lockCount = 1;
	return true;
}

void LooperState::unlock()
{
	bool released = false;
	{
		std::lock_guard<std::mutex> guard(lockMutex);
		if (lockCount == 0 || owner != std::this_thread::get_id())
			return;
		if (--lockCount == 0) {
			owner = std::thread::id();
			released = true;
		}
	}
	if (released) {
		lockCondition.notify_all();
		bool pending;
		{
			std::lock_guard<std::mutex> guard(mutex);
			pending = alive && !queue.empty();
		}
		if (pending)
			schedule_dispatch();
	}
}

bool LooperState::lockedByCaller() const
{
	std::lock_guard<std::mutex> guard(lockMutex);
	return lockCount > 0 && owner == std::this_thread::get_id();
}

int32 LooperState::countLocks() const
{
	std::lock_guard<std::mutex> guard(lockMutex);
	return lockCount;
}

std::shared_ptr<LooperState> find_looper(int32 token)
{
	std::lock_guard<std::mutex> guard(gRegistryMutex);
	for (const auto& state : looperRegistry()) {
		if (state->token == token)
			return state;
	}
	return nullptr;
}

std::vector<std::shared_ptr<LooperState>> all_loopers()
{
	std::lock_guard<std::mutex> guard(gRegistryMutex);
	return looperRegistry();
}

status_t enqueue(const std::shared_ptr<LooperState>& state, QueuedMessage&& entry)
{
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		if (!state->alive) {
			delete entry.message;
			return B_BAD_PORT_ID;
		}
		state->queue.push_back(std::move(entry));
	}
	schedule_dispatch();
	return B_OK;
}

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
	fState->busy--;
	if (fState->deleteWhenIdle && fState->busy == 0) {
		fState->deleteWhenIdle = false;
		delete fState->looper;
		notify_waiters();
	} else if (fState->busy == 0) {
		schedule_dispatch();
	}
}

bool wait_until(const std::function<bool()>& condition, bigtime_t timeout)
{
	if (condition())
		return true;
	if (QCoreApplication::instance() == nullptr || !is_gui_thread())
		return false;
	QEventLoop loop;
	waiters().push_back(Waiter{&condition, &loop});
	// The poll catches conditions that change without a dispatch (a widget
	// shown by Qt, a thread that finished).
	QTimer poll;
	poll.setInterval(5);
	QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
		if (condition())
			loop.exit();
	});
	poll.start();
	QElapsedTimer clock;
	clock.start();
	QTimer deadline;
	deadline.setSingleShot(true);
	deadline.setTimerType(Qt::PreciseTimer);
	QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(); });
	while (!condition() && !app_is_quitting()) {
		if (timeout >= 0) {
			bigtime_t left = timeout - clock.nsecsElapsed() / 1000;
			if (left <= 0)
				break;
			deadline.start((int)std::min<bigtime_t>(left / 1000 + 1, INT32_MAX));
		}
		loop.exec();
	}
	auto& list = waiters();
	list.erase(std::remove_if(list.begin(), list.end(),
				   [&](const Waiter& waiter) { return waiter.loop == &loop; }),
		list.end());
	return condition();
}

void notify_waiters()
{
	std::vector<Waiter> list = waiters();
	for (const Waiter& waiter : list) {
		if ((*waiter.condition)())
			waiter.loop->exit();
	}
}

void start_dispatcher()
{
	std::lock_guard<std::mutex> guard(gRegistryMutex);
	if (gDispatcher == nullptr)
		gDispatcher = new Dispatcher;
	gGuiThread = QThread::currentThread();
	gDispatcher->fScheduled = true;
	QCoreApplication::postEvent(gDispatcher, new QEvent(kDispatchEvent));
}

void stop_dispatcher()
{
	std::lock_guard<std::mutex> guard(gRegistryMutex);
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
	std::lock_guard<std::mutex> guard(gRegistryMutex);
	if (gDispatcher == nullptr || gDispatcher->fScheduled.exchange(true))
		return;
	QCoreApplication::postEvent(gDispatcher, new QEvent(kDispatchEvent));
}

} // namespace BPrivate

BLooper::BLooper(const char* name) :
	BHandler(name),
	fState(std::make_shared<LooperState>()),
	fCurrentMessage(nullptr),
	fCurrentDetached(false)
{
	fState->token = Token();
	fState->looper = this;
	AddHandler(this);
	std::lock_guard<std::mutex> guard(gRegistryMutex);
	looperRegistry().push_back(fState);
}

BLooper::~BLooper()
{
	std::deque<QueuedMessage> discarded;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		fState->alive = false;
		fState->destroyed = true;
		discarded.swap(fState->queue);
	}
	fState->lockCondition.notify_all();
	for (QueuedMessage& entry : discarded)
		delete entry.message;
	{
		std::lock_guard<std::mutex> guard(gRegistryMutex);
		auto& registry = looperRegistry();
		registry.erase(std::remove(registry.begin(), registry.end(), fState), registry.end());
	}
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
	entry.handlerToken = handler == this ? 0 : handler->Token();
	return BPrivate::enqueue(fState, std::move(entry));
}

void BLooper::DispatchQueued(BMessage* message, BHandler* handler)
{
	BMessage* previous = fCurrentMessage;
	bool previousDetached = fCurrentDetached;
	fCurrentMessage = message;
	fCurrentDetached = false;
	int32 token = fState->token;
	bool fromAppQuit = message->what == B_QUIT_REQUESTED && handler == this
		&& message->HasBool(BPrivate::kAppQuitField);

	DispatchMessage(message, handler);

	if (!fCurrentDetached)
		delete message;
	fCurrentMessage = previous;
	fCurrentDetached = previousDetached;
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

BMessage* BLooper::DetachCurrentMessage()
{
	if (fCurrentMessage == nullptr || fCurrentDetached)
		return nullptr;
	fCurrentDetached = true;
	return fCurrentMessage;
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

int32 BLooper::CountHandlers() const
{
	return (int32)fHandlers.size();
}

BHandler* BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= (int32)fHandlers.size())
		return nullptr;
	return fHandlers[index];
}

thread_id BLooper::Run()
{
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
		std::shared_ptr<LooperState> state = fState;
		{
			std::lock_guard<std::mutex> guard(state->mutex);
			state->alive = false;
			for (QueuedMessage& entry : state->queue)
				delete entry.message;
			state->queue.clear();
		}
		QMetaObject::invokeMethod(
			QCoreApplication::instance(),
			[state] {
				if (!state->destroyed && state->looper != nullptr)
					state->looper->Quit();
			},
			Qt::QueuedConnection);
		return;
	}
	std::deque<QueuedMessage> discarded;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		fState->alive = false;
		discarded.swap(fState->queue);
	}
	for (QueuedMessage& entry : discarded)
		delete entry.message;
	// The application may be waiting for this looper's answer to its quit.
	BPrivate::app_quit_answered(fState->token, true);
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
	return (int32)fState->queue.size();
}
