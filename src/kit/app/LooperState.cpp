/*
 * Implements a looper's recursive lock, its queue and its delayed deletion. The lock fields are
 * guarded by lockMutex, the queue, alive and destroyed by mutex; where both are held, lockMutex is
 * taken first. A successful enqueue calls schedule_dispatch, and so does the final unlock when
 * messages wait.
 */
#include "AppKitPrivate.h"

#include "Looper.h"
#include "Message.h"

#include <chrono>

namespace BPrivate {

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
	// Negative waits without limit; 0 gives up at once when the lock is taken.
	if (timeout < 0) {
		lockCondition.wait(guard, available);
	} else if (!lockCondition.wait_for(guard, std::chrono::microseconds(timeout), available)) {
		return false;
	}
	{
		// The wait also ends for a destroyed looper, so this decides before ownership is taken.
		std::lock_guard<std::mutex> stateGuard(mutex);
		if (destroyed)
			return false;
	}
	owner = self;
	lockCount = 1;
	return true;
}

// Does not nest: it fails even when the caller itself holds the lock.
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

void LooperState::closeQueue(bool destroy)
{
	std::deque<QueuedMessage> discarded;
	{
		std::lock_guard<std::mutex> guard(mutex);
		alive = false;
		if (destroy)
			destroyed = true;
		discarded.swap(queue);
	}
	// Outside the mutex: a dropped call may hold what posts to this looper.
	for (QueuedMessage& entry : discarded)
		delete entry.message;
}

bool LooperState::endBusy()
{
	// Deletion happens when busy reaches 0 with deleteWhenIdle set; true tells the caller that the
	// looper is gone.
	busy--;
	if (!deleteWhenIdle || busy != 0)
		return false;
	deleteWhenIdle = false;
	delete looper;
	return true;
}

status_t enqueue(const std::shared_ptr<LooperState>& state, QueuedMessage&& entry)
{
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		if (!state->alive) {
			// The entry's message belongs to this function, so a refusal has to free it.
			delete entry.message;
			return B_BAD_PORT_ID;
		}
		state->queue.push_back(std::move(entry));
	}
	schedule_dispatch();
	return B_OK;
}

} // namespace BPrivate
