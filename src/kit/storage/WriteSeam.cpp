/*
 * Routes write steps through one process-wide hook, held with its cookie in atomics.
 */
#include "WriteSeam.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<WriteStepHook> gHook{nullptr};
std::atomic<void*> gCookie{nullptr};

} // namespace

void set_write_step_hook(WriteStepHook hook, void* cookie)
{
	// Cookie first: a thread that sees the new hook then also sees its cookie.
	gCookie = cookie;
	gHook = hook;
}

int write_step_fault(WriteStep step)
{
	WriteStepHook hook = gHook;
	return hook != nullptr ? hook(step, gCookie) : 0;
}

} // namespace BPrivate
