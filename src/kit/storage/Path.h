#ifndef PATH_H
#define PATH_H

#include "StorageDefs.h"

struct entry_ref;
class BDirectory;

// An absolute path string. Relative input is taken relative to the current
// folder; "." and ".." components and doubled slashes are removed. The
// path is never resolved through symbolic links.
class BPath {
public:
	BPath();
	BPath(const char* directory, const char* leaf = nullptr, bool normalize = false);
	BPath(const BDirectory* directory, const char* leaf, bool normalize = false);
	explicit BPath(const entry_ref* ref);
	BPath(const BPath& other);
	~BPath();

	BPath& operator=(const BPath& other);
	BPath& operator=(const char* path);
	bool operator==(const BPath& other) const;
	bool operator==(const char* path) const;

	status_t SetTo(const char* directory, const char* leaf = nullptr, bool normalize = false);
	status_t SetTo(const BDirectory* directory, const char* leaf, bool normalize = false);
	status_t SetTo(const entry_ref* ref);
	void Unset();
	status_t InitCheck() const;

	// Appends a relative path. B_BAD_VALUE for an absolute one.
	status_t Append(const char* path, bool normalize = false);
	status_t GetParent(BPath* parent) const;

	// Null while not initialised.
	const char* Path() const;
	// The last component, "" for "/"; null while not initialised.
	const char* Leaf() const;

private:
	char* fPath;
	status_t fStatus;
};

#endif // PATH_H
