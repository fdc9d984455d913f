#ifndef PATH_UTILS_H
#define PATH_UTILS_H

// Kit-internal path strings shared by the storage classes.

#include "SupportDefs.h"

#include <string>

namespace BPrivate {

// Makes path absolute (relative to the current folder) and removes ".",
// ".." and doubled slashes, without looking at the file system. B_BAD_VALUE
// for a null or empty path.
status_t normalize_path(const char* path, std::string* normalized);

// directory + "/" + leaf, normalised. A leaf that is absolute replaces the
// directory when allowAbsoluteLeaf is true, else is B_BAD_VALUE.
status_t join_path(
	const char* directory, const char* leaf, bool allowAbsoluteLeaf, std::string* joined);

// Splits a normalised absolute path into its folder and leaf ("/" gives
// "/" and ".").
void split_path(const std::string& path, std::string* directory, std::string* leaf);

// A heap copy made with malloc (null for null); the caller frees it.
char* duplicate_string(const char* text);

// Sets *copy to a malloc'ed copy of path (not null) for an object to own.
// Returns B_OK, or B_NO_MEMORY with *copy null when the copy cannot be made.
status_t store_path(const char* path, char** copy);

} // namespace BPrivate

#endif // PATH_UTILS_H
