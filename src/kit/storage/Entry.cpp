/*
 * Names file-system entries by a folder path and a leaf name, and asks the file system afresh for
 * each question about them. The SetTo forms of BEntry come together in the one taking a path: it
 * normalises, follows links if told to, and lets get_ref_for_path split the result. That split
 * demands an existing folder, but not an existing entry. The queries join both strings again
 * through refPath and use lstat, so a link is reported as itself. After a failed SetTo the
 * reference is empty and fStatus holds the reason.
 */
#include "Entry.h"

#include "Directory.h"
#include "Path.h"
#include "PathUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::duplicate_string;

namespace {

// Bounds the links followed, so that links leading back to each other end in an error instead of
// an endless loop.
const int kMaxLinkDepth = 16;

// Null equals only null, not "". Two unset references therefore compare equal.
bool sameText(const char* a, const char* b)
{
	if (a == nullptr || b == nullptr)
		return a == b;
	return strcmp(a, b) == 0;
}

// The copy is made before the old text is freed, so running out of memory leaves *target as it
// was, and value may point into the old text.
status_t replaceText(char** target, const char* value)
{
	char* copy = nullptr;
	if (value != nullptr) {
		copy = duplicate_string(value);
		if (copy == nullptr)
			return B_NO_MEMORY;
	}
	free(*target);
	*target = copy;
	return B_OK;
}

// A failed join gives an empty string, which BEntry::SetTo tests for and lstat rejects with
// ENOENT.
std::string refPath(const entry_ref& ref)
{
	std::string path;
	if (BPrivate::join_path(ref.directory, ref.name, false, &path) != B_OK)
		return std::string();
	return path;
}

// Checks the folder that is to hold an entry. stat follows links, so a link to a folder will do. A
// plain file in the folder's place, or further up the path, counts as B_ENTRY_NOT_FOUND because no
// entry can exist below it.
status_t folderStatus(const char* directory)
{
	struct stat info;
	if (stat(directory, &info) != 0)
		return errno == ENOTDIR ? B_ENTRY_NOT_FOUND : errno_to_status(errno);
	return S_ISDIR(info.st_mode) ? B_OK : B_ENTRY_NOT_FOUND;
}

// Follows symbolic links from path until it names something that is not a
// link (or does not exist).
status_t resolveLinks(std::string* path)
{
	for (int depth = 0; depth < kMaxLinkDepth; depth++) {
		struct stat info;
		// A failing lstat also ends the walk with B_OK: a link may point at something missing, and
		// a BEntry may name that.
		if (lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
			return B_OK;
		char target[PATH_MAX];
		// readlink writes no terminator, so one byte is held back for it.
		ssize_t length = readlink(path->c_str(), target, sizeof(target) - 1);
		if (length < 0)
			return errno_to_status(errno);
		target[length] = '\0';
		std::string directory, leaf, next;
		BPrivate::split_path(*path, &directory, &leaf);
		// A relative target counts from the folder that holds the link, not from the current
		// folder: for /a/link with the target ../b, joining /a and ../b gives /b.
		status_t status = BPrivate::join_path(directory.c_str(), target, true, &next);
		if (status != B_OK)
			return status;
		*path = next;
	}
	// Each round follows one link, and a further round has to find that the result is not a link.
	// With 16 rounds a chain of 15 links resolves, while one of 16 ends here.
	return B_LINK_LIMIT;
}

} // namespace

entry_ref::entry_ref() :
	directory(nullptr),
	name(nullptr)
{
}

entry_ref::entry_ref(const char* directory, const char* name) :
	directory(duplicate_string(directory)),
	name(duplicate_string(name))
{
}

entry_ref::entry_ref(const entry_ref& other) :
	entry_ref(other.directory, other.name)
{
}

entry_ref::~entry_ref()
{
	free(directory);
	free(name);
}

entry_ref& entry_ref::operator=(const entry_ref& other)
{
	if (this != &other) {
		set_directory(other.directory);
		set_name(other.name);
	}
	return *this;
}

bool entry_ref::operator==(const entry_ref& other) const
{
	return sameText(directory, other.directory) && sameText(name, other.name);
}

status_t entry_ref::set_name(const char* newName)
{
	return replaceText(&name, newName);
}

status_t entry_ref::set_directory(const char* newDirectory)
{
	return replaceText(&directory, newDirectory);
}

status_t get_ref_for_path(const char* path, entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string normalized;
	status_t status = BPrivate::normalize_path(path, &normalized);
	if (status != B_OK)
		return status;
	std::string directory, leaf;
	BPrivate::split_path(normalized, &directory, &leaf);
	status = folderStatus(directory.c_str());
	if (status != B_OK)
		return status;
	entry_ref result(directory.c_str(), leaf.c_str());
	// The constructor cannot return a status, so a null string is the sign that a copy failed.
	// Checking before the assignment leaves *ref unchanged in that case.
	if (result.directory == nullptr || result.name == nullptr)
		return B_NO_MEMORY;
	*ref = result;
	return B_OK;
}

BEntry::BEntry() :
	fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const entry_ref* ref, bool traverse) :
	BEntry()
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const char* path, bool traverse) :
	BEntry()
{
	SetTo(path, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse) :
	BEntry()
{
	SetTo(directory, path, traverse);
}

BEntry::BEntry(const BEntry& other) :
	fRef(other.fRef),
	fStatus(other.fStatus)
{
}

BEntry::~BEntry()
{
}

BEntry& BEntry::operator=(const BEntry& other)
{
	if (this != &other) {
		fRef = other.fRef;
		fStatus = other.fStatus;
	}
	return *this;
}

// Goes through the joined path instead of copying the reference, so that the folder is checked and
// links can be followed as for any other path.
status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	if (ref == nullptr || ref->directory == nullptr || ref->name == nullptr) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string path = refPath(*ref);
	return SetTo(path.empty() ? nullptr : path.c_str(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	std::string normalized;
	fStatus = BPrivate::normalize_path(path, &normalized);
	// Links have to be followed before the split, since the reference must hold the folder of the
	// final target and not that of the link.
	if (fStatus == B_OK && traverse)
		fStatus = resolveLinks(&normalized);
	if (fStatus == B_OK)
		fStatus = get_ref_for_path(normalized.c_str(), &fRef);
	if (fStatus != B_OK)
		fRef = entry_ref();
	return fStatus;
}

status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
	// An unusable directory gives B_BAD_VALUE whatever its own status says, whereas a failed join
	// below keeps its own reason.
	if (directory == nullptr || directory->InitCheck() != B_OK) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string joined;
	status_t status = BPrivate::join_path(directory->Path(), path, true, &joined);
	if (status != B_OK) {
		Unset();
		fStatus = status;
		return fStatus;
	}
	return SetTo(joined.c_str(), traverse);
}

void BEntry::Unset()
{
	fRef = entry_ref();
	fStatus = B_NO_INIT;
}

status_t BEntry::InitCheck() const
{
	return fStatus;
}

bool BEntry::Exists() const
{
	struct stat info;
	// A link whose target is gone still exists here, because lstat looks at the link.
	return fStatus == B_OK && lstat(refPath(fRef).c_str(), &info) == 0;
}

status_t BEntry::GetStat(struct stat* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (lstat(refPath(fRef).c_str(), info) != 0)
		return errno_to_status(errno);
	return B_OK;
}

// Like the two tests after it, this judges the entry itself: for a link to a file it is false and
// IsSymLink is true, unless the entry was set with traverse. A missing entry fails all three.
bool BEntry::IsFile() const
{
	struct stat info;
	return fStatus == B_OK && lstat(refPath(fRef).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const
{
	struct stat info;
	return fStatus == B_OK && lstat(refPath(fRef).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const
{
	struct stat info;
	return fStatus == B_OK && lstat(refPath(fRef).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	*ref = fRef;
	return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(&fRef);
}

status_t BEntry::GetParent(BEntry* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	// The root is where a walk up through the parents ends.
	if (refPath(fRef) == "/")
		return B_ENTRY_NOT_FOUND;
	return parent->SetTo(fRef.directory);
}

status_t BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	size_t length = strlen(fRef.name);
	// The limit includes the terminator, so the longest name accepted has B_FILE_NAME_LENGTH - 1
	// bytes.
	if (length >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	memcpy(buffer, fRef.name, length + 1);
	return B_OK;
}

status_t BEntry::Remove()
{
	if (fStatus != B_OK)
		return fStatus;
	std::string path = refPath(fRef);
	// IsDirectory is false for a link to a folder, so the link goes to unlink and its target
	// stays. rmdir refuses a folder that still has entries. The object keeps its reference
	// afterwards, and Exists then reports the removal.
	if (IsDirectory() ? rmdir(path.c_str()) != 0 : unlink(path.c_str()) != 0)
		return errno_to_status(errno);
	return B_OK;
}
