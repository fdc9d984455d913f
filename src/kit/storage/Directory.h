#ifndef DIRECTORY_H
#define DIRECTORY_H

#include "StorageDefs.h"

struct entry_ref;
class BEntry;

// An existing folder. SetTo fails with B_ENTRY_NOT_FOUND for a missing
// folder and B_NOT_A_DIRECTORY for anything that is not one (a symbolic
// link to a folder counts as the folder).
class BDirectory {
public:
	BDirectory();
	explicit BDirectory(const entry_ref* ref);
	explicit BDirectory(const char* path);
	BDirectory(const BDirectory& other);
	~BDirectory();

	BDirectory& operator=(const BDirectory& other);

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const char* path);
	void Unset();
	status_t InitCheck() const;

	// True when the relative path names an existing entry inside the folder.
	bool Contains(const char* path) const;
	// The entry of the folder itself.
	status_t GetEntry(BEntry* entry) const;
	// Absolute path of the folder; null while not initialised.
	const char* Path() const;

private:
	char* fPath;
	status_t fStatus;
};

#endif // DIRECTORY_H
