#include "WriteSeam.h"

#include <atomic>

namespace BPrivate {

namespace {

std::atomic<WriteStepHook> gHook{nullptr};
std::atomic<void*> gCookie{nullptr};

} // namespace

void SetWriteStepHook(WriteStepHook hook, void* cookie)
{
	gCookie = cookie;
	gHook = hook;
}

int WriteStepFault(WriteStep step)
{
	WriteStepHook hook = gHook;
	return hook != nullptr ? hook(step, gCookie) : 0;
}

} // namespace BPrivate
