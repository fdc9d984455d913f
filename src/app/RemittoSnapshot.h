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
	// nothing to lose (storing into it fails and says so).
	bool StoreLosesChanges() const;
	// Takes the file's state and its product list as they are now.
	void Retake();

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
};

#endif // REMITTO_SNAPSHOT_H
