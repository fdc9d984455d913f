/*
 * Resolves the running process's executable to an entry_ref, unless a path override, shared under
 * a mutex, takes its place.
 */
#include "Roster.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

std::mutex gExecutableLock;
bool gExecutableOverridden = false;
std::string gExecutablePath;

} // namespace

app_info::app_info() :
	thread(-1),
	team(-1),
	port(-1),
	flags(0)
{
	memset(signature, 0, sizeof(signature));
}

status_t get_executable_ref(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string path;
	{
		// Copies the path under the lock, so that readlink and the lookup run without holding it.
		std::lock_guard<std::mutex> lock(gExecutableLock);
		if (gExecutableOverridden)
			path = gExecutablePath;
	}
	if (path.empty()) {
		char buffer[PATH_MAX];
		// readlink adds no NUL, so one byte is held back for the terminator.
		ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (length < 0)
			return errno_to_status(errno);
		buffer[length] = '\0';
		path = buffer;
	}
	return get_ref_for_path(path.c_str(), ref);
}

namespace BPrivate {

void set_executable_path_for_testing(const char* path)
{
	std::lock_guard<std::mutex> lock(gExecutableLock);
	gExecutableOverridden = path != nullptr;
	gExecutablePath = path != nullptr ? path : "";
}

} // namespace BPrivate
