/*
 * Keeps an absolute path as text and does not ask whether anything exists there. The SetTo forms,
 * Append and assignment from a string all lead to the first SetTo, which joins and normalises the
 * parts and stores an owned copy. It begins by freeing the old path, so the constructors run the
 * default one first, and a failed call leaves the reason in fStatus instead of the old path.
 */
#include "Path.h"

#include "Directory.h"
#include "Entry.h"
#include "PathUtils.h"

#include <cstdlib>
#include <cstring>
#include <string>

using BPrivate::store_path;

BPath::BPath() :
	fPath(nullptr),
	fStatus(B_NO_INIT)
{
}

BPath::BPath(const char* directory, const char* leaf, bool normalize) :
	BPath()
{
	SetTo(directory, leaf, normalize);
}

BPath::BPath(const BDirectory* directory, const char* leaf, bool normalize) :
	BPath()
{
	SetTo(directory, leaf, normalize);
}

BPath::BPath(const entry_ref* ref) :
	BPath()
{
	SetTo(ref);
}

BPath::BPath(const BPath& other) :
	BPath()
{
	*this = other;
}

BPath::~BPath()
{
	free(fPath);
}

BPath& BPath::operator=(const BPath& other)
{
	if (this == &other)
		return *this;
	Unset();
	// Copying an unset path copies its status too, so the reason for a failure is kept.
	fStatus = other.fPath != nullptr ? store_path(other.fPath, &fPath) : other.fStatus;
	return *this;
}

BPath& BPath::operator=(const char* path)
{
	if (path == nullptr)
		Unset();
	else
		SetTo(path);
	return *this;
}

bool BPath::operator==(const BPath& other) const
{
	// Two paths without text are equal even if their statuses differ.
	if (fPath == nullptr || other.fPath == nullptr)
		return fPath == other.fPath;
	return strcmp(fPath, other.fPath) == 0;
}

// The argument is compared as it stands, without normalising: a path set from "/a//b" holds "/a/b"
// and does not equal "/a//b". Null equals an unset path.
bool BPath::operator==(const char* path) const
{
	if (fPath == nullptr || path == nullptr)
		return fPath == path;
	return strcmp(fPath, path) == 0;
}

status_t BPath::SetTo(const char* directory, const char* leaf, bool /*normalize*/)
{
	// Paths are always normalised lexically; the flag is kept for callers
	// written against the BeOS signature.
	Unset();
	std::string joined;
	fStatus = BPrivate::join_path(directory, leaf, false, &joined);
	if (fStatus != B_OK)
		return fStatus;
	fStatus = store_path(joined.c_str(), &fPath);
	return fStatus;
}

status_t BPath::SetTo(const BDirectory* directory, const char* leaf, bool normalize)
{
	if (directory == nullptr || directory->InitCheck() != B_OK) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(directory->Path(), leaf, normalize);
}

status_t BPath::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory == nullptr || ref->name == nullptr) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(ref->directory, ref->name);
}

void BPath::Unset()
{
	free(fPath);
	fPath = nullptr;
	fStatus = B_NO_INIT;
}

status_t BPath::InitCheck() const
{
	return fStatus;
}

status_t BPath::Append(const char* path, bool normalize)
{
	if (fPath == nullptr)
		return B_NO_INIT;
	if (path == nullptr || path[0] == '/')
		return B_BAD_VALUE;
	// SetTo frees fPath before it uses its arguments, so the base has to be a copy.
	std::string base = fPath;
	return SetTo(base.c_str(), path, normalize);
}

status_t BPath::GetParent(BPath* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (fPath == nullptr)
		return B_NO_INIT;
	if (strcmp(fPath, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	std::string directory, leaf;
	// Both parts are local copies, so parent may be this same object.
	BPrivate::split_path(fPath, &directory, &leaf);
	return parent->SetTo(directory.c_str());
}

const char* BPath::Path() const
{
	return fPath;
}

const char* BPath::Leaf() const
{
	if (fPath == nullptr)
		return nullptr;
	const char* slash = strrchr(fPath, '/');
	// For "/" this points at the terminator and gives "". The pointer leads into fPath and is
	// valid only until the path is changed or destroyed.
	return slash != nullptr ? slash + 1 : fPath;
}
