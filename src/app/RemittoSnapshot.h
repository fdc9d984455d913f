#ifndef REMITTO_SNAPSHOT_H
#define REMITTO_SNAPSHOT_H

#include <SupportDefs.h>

#include <sys/types.h>

class BList;

// What a product list was read from: the Remitto file's identity, size and
// modification time, and a digest of the list, so that a later store can
// tell whether another program has changed the stored list since.
class RemittoSnapshot {
public:
	RemittoSnapshot();

	// Reads the product list from the Remitto file
	// (ProductEntry::GetResourceList: a new list, owned by the caller) and
	// takes the file's state just before.
	BList* ReadList();
	// True when storing now would replace a product list that another
	// program has stored since the list was read: the file's identity, size
	// or modification time has changed (storing an administration text
	// changes them too), and it now holds a list that is neither empty nor
	// the one read. A file that cannot be read as a resource file now holds
	// nothing to lose (storing into it fails and says so). The list it
	// found is what AcceptSeen accepts.
	bool StoreLosesChanges();
	// For the store's check under the file's lock (SaveResourceList): true
	// when the records stored now (size bytes) are empty or are the list
	// expected there, the one read or the one accepted since (taken as so
	// without a look when the file's state is as it was then). Otherwise
	// the list found is what AcceptSeen accepts.
	bool MayReplace(const void* records, size_t size);
	// The user chose to store over the list that StoreLosesChanges or
	// MayReplace last found: the store expects that one from now on, and
	// only a later change is asked about again.
	void AcceptSeen();

private:
	struct FileState {
		bool exists = false;
		dev_t device = 0;
		ino_t inode = 0;
		off_t size = 0;
		int64 modified = 0;

		bool operator==(const FileState& other) const = default;
	};

	static FileState currentState();
	static uint64 digestOf(const BList* list);

	FileState _state;
	uint64 _digest;
	FileState _seenState;
	uint64 _seenDigest;
};

#endif // REMITTO_SNAPSHOT_H
