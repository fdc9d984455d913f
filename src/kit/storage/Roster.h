#ifndef ROSTER_H
#define ROSTER_H

#include "Entry.h"

// What the system knows about a running application.
struct app_info {
	app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref; // the application's executable file
	char signature[B_MIME_TYPE_LENGTH];
};

// Fills ref with the executable of the running process, from
// /proc/self/exe. Kit-internal; BApplication::GetAppInfo uses it.
status_t get_executable_ref(entry_ref* ref);

namespace BPrivate {

// Test hook: makes get_executable_ref report path instead of the real
// executable (null goes back to the real one). Product code never calls it.
void set_executable_path_for_testing(const char* path);

} // namespace BPrivate

#endif // ROSTER_H
