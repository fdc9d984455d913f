#ifndef OS_H
#define OS_H

#include "SupportDefs.h"

// Microseconds since an arbitrary moment before the program started;
// never goes backwards.
bigtime_t system_time();

// Waits until the looper whose thread id is thread (BLooper::Thread) has
// ended and its object is deleted. The GUI keeps running meanwhile: other
// loopers are served, while the caller's own looper is held as during any
// of its handlers. exitValue (optional) receives B_OK. B_BAD_THREAD_ID
// when no looper has that id; B_INTERRUPTED when the application quits
// first.
status_t wait_for_thread(thread_id thread, status_t* exitValue);

#endif // OS_H
