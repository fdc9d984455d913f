/*
 * Turns path strings into clean absolute ones by text alone, with the current folder as the only
 * outside input. Joining glues folder and leaf with a slash and hands the result to the
 * normaliser, so joined paths follow the same rules. Splitting expects such a normalised path and
 * does not clean its input.
 */
#include "PathUtils.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace BPrivate {

status_t normalize_path(const char* path, std::string* normalized)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;

	std::string full;
	if (path[0] != '/') {
		char* current = getcwd(nullptr, 0);
		if (current == nullptr)
			return errno_to_status(errno);
		full = current;
		free(current);
		full += '/';
	}
	full += path;

	// The output is cleared only after the whole input has been handled, so a failure leaves
	// *normalized as it was.
	std::vector<std::string> parts;
	size_t start = 0;
	// The bound includes size() so that a path ending in a slash yields one last empty part, which
	// is skipped; start then passes the size and ends the loop.
	while (start <= full.size()) {
		size_t slash = full.find('/', start);
		if (slash == std::string::npos)
			slash = full.size();
		std::string part = full.substr(start, slash - start);
		// A ".." at the root has nothing to remove and is dropped: "/a/../../b" becomes "/b".
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = slash + 1;
	}

	normalized->clear();
	for (const std::string& part : parts) {
		*normalized += '/';
		*normalized += part;
	}
	if (normalized->empty())
		*normalized = "/";
	return B_OK;
}

status_t join_path(
	const char* directory, const char* leaf, bool allowAbsoluteLeaf, std::string* joined)
{
	if (directory == nullptr || directory[0] == '\0')
		return B_BAD_VALUE;
	if (leaf == nullptr || leaf[0] == '\0')
		return normalize_path(directory, joined);
	if (leaf[0] == '/') {
		if (!allowAbsoluteLeaf)
			return B_BAD_VALUE;
		return normalize_path(leaf, joined);
	}
	std::string combined = directory;
	combined += '/';
	combined += leaf;
	return normalize_path(combined.c_str(), joined);
}

void split_path(const std::string& path, std::string* directory, std::string* leaf)
{
	size_t slash = path.rfind('/');
	if (path == "/" || slash == std::string::npos) {
		*directory = "/";
		*leaf = ".";
		return;
	}
	*directory = slash == 0 ? "/" : path.substr(0, slash);
	*leaf = path.substr(slash + 1);
}

char* duplicate_string(const char* text)
{
	if (text == nullptr)
		return nullptr;
	return strdup(text);
}

status_t store_path(const char* path, char** copy)
{
	*copy = duplicate_string(path);
	return *copy != nullptr ? B_OK : B_NO_MEMORY;
}

} // namespace BPrivate
