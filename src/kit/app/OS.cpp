/*
 * Reads a monotonic clock in microseconds and waits, through wait_until, for a looper to be
 * destroyed.
 */
#include "OS.h"

#include "AppKitPrivate.h"

#include <chrono>

bigtime_t system_time()
{
	using namespace std::chrono;
	return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

status_t wait_for_thread(thread_id thread, status_t* exitValue)
{
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(thread);
	if (!state || !state->running)
		return B_BAD_THREAD_ID;
	// The lambda looks at the shared state, which stays readable after the looper object is
	// deleted.
	bool ended = BPrivate::wait_until([&state] {
		std::lock_guard<std::mutex> guard(state->mutex);
		return state->destroyed;
	});
	if (!ended)
		return B_INTERRUPTED;
	if (exitValue != nullptr)
		*exitValue = B_OK;
	return B_OK;
}
