/*
 * Counts each beep atomically, then calls the installed sound function, if any.
 */
#include "Beep.h"

#include <atomic>

namespace {

std::atomic<int32> gBeepCount{0};
std::atomic<void (*)()> gBeepSound{nullptr};

} // namespace

status_t beep()
{
	gBeepCount++;
	// Loaded once, so the pointer tested is the one called, even if set_beep_sound runs meanwhile.
	if (void (*sound)() = gBeepSound.load())
		sound();
	return B_OK;
}

namespace BPrivate {

void set_beep_sound(void (*sound)())
{
	gBeepSound = sound;
}

int32 beep_count()
{
	return gBeepCount.load();
}

void reset_beep_count()
{
	gBeepCount = 0;
}

} // namespace BPrivate
