/*
 * Resolves which Remitto file to work on and forwards resource reads and writes to the
 * ResourceFile functions that take an entry_ref. The path chosen through SetRemittoPath is the
 * only state kept here; GetRemittoRef turns it, or the default beside the executable, into a
 * reference on each call. A later SetRemittoPath therefore affects the next access, while one
 * already past its lookup keeps the old reference. The two message helpers name the file through
 * the same lookup.
 */
#include "AppResources.h"

#include <Entry.h>
#include <Path.h>
#include <Roster.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace {

// Guards gRemittoPath, where an empty string means the default file beside the executable.
std::mutex gRemittoLock;
std::string gRemittoPath;

std::string chosenPath()
{
	// The returned copy is made before the lock is released, so callers use it without holding the
	// lock.
	std::lock_guard<std::mutex> lock(gRemittoLock);
	return gRemittoPath;
}

} // namespace

void SetRemittoPath(const char* path)
{
	std::string chosen;
	// An empty path selects the default just as null does.
	if (path != nullptr && path[0] != '\0') {
		// With the error_code overload a failed lookup of the current folder is reported here
		// instead of thrown; the path is then kept as given.
		std::error_code error;
		std::filesystem::path absolute = std::filesystem::absolute(path, error);
		chosen = error ? std::string(path) : absolute.string();
	}
	std::lock_guard<std::mutex> lock(gRemittoLock);
	gRemittoPath = chosen;
}

status_t GetRemittoRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string path = chosenPath();
	if (!path.empty())
		return get_ref_for_path(path.c_str(), ref);

	entry_ref executable;
	status_t status = get_executable_ref(&executable);
	if (status != B_OK)
		return status;
	// Only the leaf name changes, the folder stays: /apps/pelcor-author becomes /apps/Remitto.
	status = executable.set_name(kRemittoAppName);
	if (status != B_OK)
		return status;
	*ref = executable;
	return B_OK;
}

Str RemittoPath()
{
	entry_ref ref;
	BPath path;
	if (GetRemittoRef(&ref) != B_OK || path.SetTo(&ref) != B_OK)
		return Str();
	return Str(path.Path());
}

Str NotStoredText(const char* what, status_t status)
{
	Str text(what);
	text += " could not be stored in the Remitto file";
	Str path = RemittoPath();
	if ((const char*)path != nullptr) {
		text += " '";
		text += path;
		text += "'";
	}
	text += ": ";
	text += status_text(status);
	return text;
}

void ReportOwnerChanged()
{
	Str path = RemittoPath();
	// The fallback name matters because a null pointer for %s is undefined behaviour.
	fprintf(stderr,
		"%s: %s: written, but its owner could not be kept: it is now yours (with its old group "
		"and permissions where you belong to the group)\n",
		kProgramName, (const char*)path != nullptr ? (const char*)path : kRemittoAppName);
}

status_t OpenAppResources(BFile* file, BResources* resources, uint32 openMode)
{
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return OpenResourcesAt(ref, openMode, file, resources);
}

void* FindAppRsrc(type_code type, int32 id, size_t* size)
{
	entry_ref ref;
	if (GetRemittoRef(&ref) != B_OK)
		return nullptr;
	return FindRsrcAt(ref, type, id, size);
}

status_t ReplaceAppRsrc(type_code type, int32 id, const void* data, size_t size, bool* ownerChanged,
	const StoredDataCheck& mayReplace)
{
	// Cleared before the lookup, so a caller reads false even when this returns without reaching
	// ReplaceRsrcAt.
	if (ownerChanged != nullptr)
		*ownerChanged = false;
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return ReplaceRsrcAt(ref, type, id, data, size, ownerChanged, mayReplace);
}

Str FindAppText(int32 id)
{
	entry_ref ref;
	if (GetRemittoRef(&ref) != B_OK)
		return Str();
	return FindTextAt(ref, id);
}

status_t ReplaceAppText(
	int32 id, const char* text, bool* ownerChanged, const StoredDataCheck& mayReplace)
{
	if (ownerChanged != nullptr)
		*ownerChanged = false;
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return ReplaceTextAt(ref, id, text, ownerChanged, mayReplace);
}
