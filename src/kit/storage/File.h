#ifndef FILE_H
#define FILE_H

#include "StorageDefs.h"

struct entry_ref;
class BDirectory;
class BEntry;

// An open regular file. Read and Write move the file position; both are
// virtual so that a test can put a failing stand-in behind a caller that
// takes a BFile&.
class BFile {
public:
	BFile();
	BFile(const char* path, uint32 openMode);
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const BDirectory* directory, const char* path, uint32 openMode);
	virtual ~BFile();

	BFile(const BFile&) = delete;
	BFile& operator=(const BFile&) = delete;

	// Opens the file with the given mode (StorageDefs.h), closing what was
	// open before. A symbolic link is followed. Only regular files open:
	// B_IS_A_DIRECTORY for a folder, B_NOT_A_FILE for a FIFO, device or
	// socket (refused without blocking and without truncating it), otherwise
	// the system's reason as a status.
	status_t SetTo(const char* path, uint32 openMode);
	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const BDirectory* directory, const char* path, uint32 openMode);
	void Unset();
	status_t InitCheck() const;

	// The number of bytes transferred (0 at the end of the file), or a
	// negative status. Short transfers are retried until done or failed.
	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	// The new position, or a negative status.
	off_t Seek(off_t position, uint32 seekMode);
	off_t Position() const;
	status_t GetSize(off_t* size) const;
	status_t SetSize(off_t size);

	bool IsReadable() const;
	bool IsWritable() const;

	// Kit-internal: the open descriptor (-1 when unset), the absolute path
	// the file was opened by, with links resolved (null when unset), and
	// the mode it was opened with.
	int Descriptor() const { return fFd; }
	const char* ResolvedPath() const { return fPath; }
	uint32 OpenMode() const { return fMode; }

private:
	int fFd;
	char* fPath;
	uint32 fMode;
	status_t fStatus;
};

#endif // FILE_H
