#ifndef RESOURCES_H
#define RESOURCES_H

#include "SupportDefs.h"

class BFile;

// The typed, numbered resources of a file: a plain resource file or an
// executable (ELF32, ELF64, PEF) carrying a resource block, in either byte
// order. (type, id) is unique within a file.
//
// SetTo reads the block's index and names; data is read when asked for,
// from the file as SetTo found it. Changes are kept in memory and written
// by Sync, or when the object is unset or destroyed. A write replaces the
// file as a whole: a new file, flushed, renamed over the old one, then the
// folder flushed; permissions, owner (or, where the writer may not keep
// it, the group) and extended attributes kept; everything outside the
// block kept byte for byte. An interrupted write leaves nothing beside the
// file: the new file is unnamed until it is complete (or, where the file
// system cannot do that, is named ".NAME.writing-XXXXXX" and removed by
// the next writer). Resources that end up as they were leave the file
// untouched, and a BResources that nobody changed compares nothing.
//
// Refused for writing, with the file left as it is: a file with several
// hard links (B_FILE_HAS_LINKS: writing one name anew would split them), a
// file whose block cannot be parsed (B_BAD_DATA at SetTo), a file of no
// known kind (B_UNSUPPORTED).
//
// Locking: while a BResources is bound to a file opened for writing it holds
// an exclusive lock on it, from SetTo (which reads the block) to Unset, and
// every Sync writes under that same lock. A second writer of the same file,
// in this or another process or thread, waits in SetTo until the first is
// unset: at most five seconds, saying on standard error that it waits,
// then SetTo fails with B_FILE_LOCKED. So a command that reads, changes and
// writes a file does all three through one BResources bound to one BFile
// opened B_READ_WRITE: nobody can change the file between its read and its
// rename, and the file is parsed once. (Binding a second BResources to the
// same file while the first is bound waits for the first, from the same
// thread too.)
class BResources {
public:
	BResources();
	explicit BResources(const BFile* file, bool clobber = false);
	~BResources();

	BResources(const BResources&) = delete;
	BResources& operator=(const BResources&) = delete;

	// Binds to an open file. clobber true starts from no resources (the
	// file's block is replaced at the next write). An empty file has no
	// resources. B_BAD_DATA for a file whose block cannot be parsed (it is
	// then never written), B_BAD_VALUE for an unset file.
	status_t SetTo(const BFile* file, bool clobber = false);
	// Writes pending changes (their status is lost; call Sync to see it)
	// and unbinds.
	void Unset();
	status_t InitCheck() const;

	// A copy of the resource's bytes allocated with malloc, which the
	// caller frees with free(); null when there is no such resource. When
	// size is not null it receives the data size (left alone on null).
	void* FindResource(type_code type, int32 id, size_t* size);
	bool HasResource(type_code type, int32 id);

	// Adds (or replaces) a resource; name may be null. B_NOT_ALLOWED when
	// the file was not opened for writing.
	status_t AddResource(
		type_code type, int32 id, const void* data, size_t size, const char* name = nullptr);
	// Replaces resource (type, id): removes the old one, wherever it was,
	// adds the new one at the end and writes the file before returning, as
	// RemoveResource, AddResource and Sync would, but without copying data:
	// the bytes are read during the call only. On failure the resources are
	// as they were before the call and nothing more is written for it; the
	// one exception is a failed flush of the folder after the rename, which
	// is reported while the file holds the new resources.
	status_t StoreResource(
		type_code type, int32 id, const void* data, size_t size, const char* name = nullptr);
	// B_ENTRY_NOT_FOUND when there is no such resource.
	status_t RemoveResource(type_code type, int32 id);

	// Enumeration in file order, 0 to CountResources() - 1. Any out-pointer
	// may be null; name receives a pointer valid until the next change (""
	// for no name). False when index is out of range.
	int32 CountResources();
	bool GetResourceInfo(int32 index, type_code* type, int32* id, const char** name, size_t* size);
	// The name and size of resource (type, id); false, leaving both alone,
	// when there is none. Either out-pointer may be null.
	bool GetResourceInfo(type_code type, int32 id, const char** name, size_t* size);

	// Writes pending changes to the file now.
	status_t Sync();
	// True after a write that could not keep the file's owner or group (a
	// writer may not give a file away): the file is then the writer's, with
	// the old group where the writer belongs to it, and the old mode.
	bool OwnerChanged() const;

private:
	struct Private;
	Private* fPrivate;
	status_t fStatus;
};

#endif // RESOURCES_H
