#include "RemittoSnapshot.h"

#include <Entry.h>
#include <File.h>
#include <List.h>
#include <Resources.h>

#include <AppResources.h>
#include <ProductEntry.h>
#include <ProductEntryRsrc.h>

#include <sys/stat.h>

#include <cstdlib>

RemittoSnapshot::RemittoSnapshot() :
	_state(),
	_digest(digestOf(nullptr)),
	_seenState(),
	_seenDigest(_digest)
{
}

BList* RemittoSnapshot::ReadList()
{
	// Taken first: should the file change in between, the state differs
	// from it at the next check and the list read here is compared.
	_state = currentState();
	BList* list = ProductEntry::GetResourceList();
	_digest = digestOf(list);
	return list;
}

bool RemittoSnapshot::StoreLosesChanges()
{
	FileState state = currentState();
	if (state == _state)
		return false;
	BFile file;
	BResources resources;
	if (OpenAppResources(&file, &resources, B_READ_ONLY) != B_OK)
		return false;
	size_t size = 0;
	void* data = resources.FindResource(kProductListType, kProductListId, &size);
	resources.Unset();
	bool loses = !MayReplace(data, data != nullptr ? size : 0);
	free(data);
	// Taken before the list was read: a change in between is seen again.
	_seenState = state;
	return loses;
}

bool RemittoSnapshot::MayReplace(const void* records, size_t size)
{
	// Under the store's lock no other writer can be halfway: a file still
	// as it was read holds the list read, and need not be parsed again.
	if (currentState() == _state)
		return true;
	BList* stored = ProductEntry::ListFromRecords(records, size);
	bool empty = stored->CountItems() == 0;
	_seenDigest = digestOf(stored);
	ProductEntry::DeleteList(stored);
	// What the check under the lock sees is the file as it is now, later
	// than any state taken before.
	_seenState = FileState();
	return empty || _seenDigest == _digest;
}

void RemittoSnapshot::AcceptSeen()
{
	_digest = _seenDigest;
	_state = _seenState;
}

RemittoSnapshot::FileState RemittoSnapshot::currentState()
{
	FileState state;
	entry_ref ref;
	struct stat info;
	if (GetRemittoRef(&ref) != B_OK || BEntry(&ref, true).GetStat(&info) != B_OK)
		return state;
	state.exists = true;
	state.device = info.st_dev;
	state.inode = info.st_ino;
	state.size = info.st_size;
	state.modified = (int64)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
	return state;
}

// FNV-1a over the records the list would be stored as, so that bytes a
// record does not keep (after a text's NUL, the padding) play no part.
uint64 RemittoSnapshot::digestOf(const BList* list)
{
	uint64 digest = 14695981039346656037ull;
	int32 count = list != nullptr ? list->CountItems() : 0;
	for (int32 i = 0; i < count; i++) {
		uint8 bytes[kProductEntryRsrcSize];
		static_cast<const ProductEntry*>(list->ItemAt(i))->FlattenRecord(bytes);
		for (uint8 byte : bytes) {
			digest ^= byte;
			digest *= 1099511628211ull;
		}
	}
	return digest;
}
