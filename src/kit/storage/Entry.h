#ifndef ENTRY_H
#define ENTRY_H

#include "StorageDefs.h"

class BDirectory;
class BPath;
struct stat;

// Names an entry of the file system: the absolute path of the folder that
// holds it and its leaf name. The entry itself need not exist. Both strings
// are owned copies; either may be null in an unset reference.
struct entry_ref {
	entry_ref();
	entry_ref(const char* directory, const char* name);
	entry_ref(const entry_ref& other);
	~entry_ref();

	entry_ref& operator=(const entry_ref& other);
	bool operator==(const entry_ref& other) const;
	bool operator!=(const entry_ref& other) const { return !(*this == other); }

	// Replaces the leaf name (null clears it). B_NO_MEMORY on failure, when
	// the old name stays.
	status_t set_name(const char* name);
	// Replaces the folder path (null clears it).
	status_t set_directory(const char* directory);

	char* directory;
	char* name;
};

// Turns a path (absolute or relative to the current folder) into a
// reference without resolving its last component; the folder part is made
// absolute. Fails with B_ENTRY_NOT_FOUND when the folder does not exist.
status_t get_ref_for_path(const char* path, entry_ref* ref);

// A file-system entry: a reference that can be asked about the file it names.
class BEntry {
public:
	BEntry();
	// traverse true follows a symbolic link (repeatedly) to what it names;
	// false keeps the link itself.
	explicit BEntry(const entry_ref* ref, bool traverse = false);
	explicit BEntry(const char* path, bool traverse = false);
	BEntry(const BDirectory* directory, const char* path, bool traverse = false);
	BEntry(const BEntry& other);
	~BEntry();

	BEntry& operator=(const BEntry& other);

	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
	void Unset();
	// B_OK once set to an entry whose folder exists, even when the entry
	// itself does not (Exists tells that).
	status_t InitCheck() const;

	bool Exists() const;
	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetParent(BEntry* parent) const;
	// Copies the leaf name into buffer (at least B_FILE_NAME_LENGTH bytes).
	status_t GetName(char* buffer) const;
	// The entry's own status as lstat gives it (a symbolic link's own,
	// unless the entry was set to follow it). B_NO_INIT when unset, the
	// failure's status when the entry does not exist.
	status_t GetStat(struct stat* info) const;
	// Removes the entry from the file system.
	status_t Remove();

private:
	entry_ref fRef;
	status_t fStatus;
};

#endif // ENTRY_H
