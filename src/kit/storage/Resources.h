#ifndef RESOURCES_H
#define RESOURCES_H

#include "SupportDefs.h"

class BFile;

// The typed, numbered resources of a file: a plain resource file or an
// executable (ELF32, ELF64, PEF) carrying a resource block, in either byte
// order. (type, id) is unique within a file.
//
// SetTo reads the whole resource block; changes are kept in memory and
// written by Sync, or when the object is unset or destroyed. A write
// replaces the file as a whole (new file, flushed, renamed over the old
// one, permissions, owner and extended attributes kept), keeps everything
// outside the block byte for byte, and leaves the file untouched when the
// resources end up as they were.
//
// Locking: while a BResources is bound to a file opened for writing it holds
// an exclusive lock on it, from SetTo (which reads the block) to Unset, and
// every Sync writes under that same lock. A second writer of the same file,
// in this or another process or thread, waits in SetTo until the first is
// unset. So a command that reads, changes and writes a file does all three
// through one BResources bound to one BFile opened B_READ_WRITE: nobody can
// change the file between its read and its rename, and the file is parsed
// once. (Binding a second BResources to the same file while the first is
// bound waits for the first, from the same thread too.)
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

private:
	struct Private;
	Private* fPrivate;
	status_t fStatus;
};

#endif // RESOURCES_H
