/*
 * Holds the absolute path of a folder that existed when it was set, together with a status. No
 * descriptor is kept open, so the folder can vanish later without the object noticing. Both SetTo
 * forms clear the old state even when they fail, and the constructors start from the default one
 * so that this clearing meets a null fPath.
 */
#include "Directory.h"

#include "Entry.h"
#include "PathUtils.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

using BPrivate::store_path;

BDirectory::BDirectory() :
	fPath(nullptr),
	fStatus(B_NO_INIT)
{
}

BDirectory::BDirectory(const entry_ref* ref) :
	BDirectory()
{
	SetTo(ref);
}

BDirectory::BDirectory(const char* path) :
	BDirectory()
{
	SetTo(path);
}

BDirectory::BDirectory(const BDirectory& other) :
	BDirectory()
{
	*this = other;
}

BDirectory::~BDirectory()
{
	free(fPath);
}

BDirectory& BDirectory::operator=(const BDirectory& other)
{
	if (this == &other)
		return *this;
	Unset();
	// An unset source passes on its status, so a failed SetTo keeps its reason in the copy.
	fStatus = other.fPath != nullptr ? store_path(other.fPath, &fPath) : other.fStatus;
	return *this;
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory == nullptr || ref->name == nullptr) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string path;
	status_t status = BPrivate::join_path(ref->directory, ref->name, false, &path);
	if (status != B_OK) {
		Unset();
		fStatus = status;
		return fStatus;
	}
	return SetTo(path.c_str());
}

status_t BDirectory::SetTo(const char* path)
{
	Unset();
	std::string normalized;
	fStatus = BPrivate::normalize_path(path, &normalized);
	if (fStatus != B_OK)
		return fStatus;
	struct stat info;
	// Unlike lstat, stat follows links, which lets a link to a folder pass the test below.
	if (stat(normalized.c_str(), &info) != 0) {
		fStatus = errno == ENOTDIR ? B_NOT_A_DIRECTORY : errno_to_status(errno);
		return fStatus;
	}
	if (!S_ISDIR(info.st_mode)) {
		fStatus = B_NOT_A_DIRECTORY;
		return fStatus;
	}
	fStatus = store_path(normalized.c_str(), &fPath);
	return fStatus;
}

void BDirectory::Unset()
{
	free(fPath);
	fPath = nullptr;
	fStatus = B_NO_INIT;
}

status_t BDirectory::InitCheck() const
{
	return fStatus;
}

bool BDirectory::Contains(const char* path) const
{
	if (fPath == nullptr || path == nullptr || path[0] == '\0')
		return false;
	std::string full;
	if (BPrivate::join_path(fPath, path, true, &full) != B_OK)
		return false;
	// An absolute path counts when it lies inside the folder.
	std::string prefix = fPath;
	// The slash keeps siblings out: for "/a/b" the prefix "/a/b/" does not match "/a/bc".
	if (prefix != "/")
		prefix += '/';
	// The size test matters for the root, where a full path of "/" equals the prefix but names the
	// folder itself.
	if (full.compare(0, prefix.size(), prefix) != 0 || full.size() == prefix.size())
		return false;
	struct stat info;
	return lstat(full.c_str(), &info) == 0;
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (fPath == nullptr)
		return fStatus;
	return entry->SetTo(fPath);
}

const char* BDirectory::Path() const
{
	return fPath;
}
