/*
 * Opens a regular file and reads, writes, seeks and resizes through its descriptor. The SetTo
 * forms for references, entries and directories build a path and pass it to the first one, which
 * closes the earlier file, checks the path, opens it and checks again. It sets fFd only when no
 * step is left that can fail, so fFd is -1 whenever fStatus is not B_OK, and the transfer methods
 * need to test fFd alone. Read, Write and Seek share the descriptor's position, while ReadAt and
 * WriteAt take their own.
 */
#include "File.h"

#include "DescriptorIo.h"
#include "Directory.h"
#include "Entry.h"
#include "Path.h"
#include "PathUtils.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Translates a kit open mode into flags for open. The access mode is one value under the mask and
// is compared whole, while the options are tested bit by bit: B_WRITE_ONLY with B_CREATE_FILE and
// B_ERASE_FILE gives O_WRONLY | O_CREAT | O_TRUNC. O_CLOEXEC is added each time, so that a program
// started with exec does not inherit the descriptor.
status_t openFlags(uint32 openMode, int* flags)
{
	switch (openMode & B_ACCESS_MODE_MASK) {
		case B_READ_ONLY:
			*flags = O_RDONLY;
			break;
		case B_WRITE_ONLY:
			*flags = O_WRONLY;
			break;
		case B_READ_WRITE:
			*flags = O_RDWR;
			break;
		default:
			return B_BAD_VALUE;
	}
	if ((openMode & B_CREATE_FILE) != 0) {
		*flags |= O_CREAT;
		// O_EXCL is defined only together with O_CREAT, so B_FAIL_IF_EXISTS has no effect without
		// B_CREATE_FILE.
		if ((openMode & B_FAIL_IF_EXISTS) != 0)
			*flags |= O_EXCL;
	}
	if ((openMode & B_ERASE_FILE) != 0)
		*flags |= O_TRUNC;
	if ((openMode & B_OPEN_AT_END) != 0)
		*flags |= O_APPEND;
	*flags |= O_CLOEXEC;
	return B_OK;
}

} // namespace

BFile::BFile() :
	fFd(-1),
	fPath(nullptr),
	fMode(0),
	fStatus(B_NO_INIT)
{
}

BFile::BFile(const char* path, uint32 openMode) :
	BFile()
{
	SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode) :
	BFile()
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) :
	BFile()
{
	SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 openMode) :
	BFile()
{
	SetTo(directory, path, openMode);
}

BFile::~BFile()
{
	Unset();
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	int flags = 0;
	std::string normalized;
	fStatus = openFlags(openMode, &flags);
	if (fStatus == B_OK)
		fStatus = BPrivate::normalize_path(path, &normalized);
	if (fStatus != B_OK)
		return fStatus;

	// Refusing a folder, FIFO or device before opening keeps O_CREAT or
	// O_TRUNC from ever acting on one; O_NONBLOCK keeps a FIFO that takes
	// its place meanwhile from blocking the open, and fstat refuses it.
	struct stat info;
	// A failing stat is no error yet: the file may be about to be created, and if not, open
	// reports the reason.
	if (stat(normalized.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
		fStatus = S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_NOT_A_FILE;
		return fStatus;
	}

	int fd;
	do {
		// The process's umask takes bits away from 0666 when a file is created.
		fd = open(normalized.c_str(), flags | O_NONBLOCK, 0666);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0) {
		fStatus = errno_to_status(errno);
		return fStatus;
	}
	if (fstat(fd, &info) != 0)
		fStatus = errno_to_status(errno);
	else if (!S_ISREG(info.st_mode))
		fStatus = S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_NOT_A_FILE;
	// fStatus is still B_OK from the normalising above unless one of the two checks replaced it.
	if (fStatus != B_OK) {
		close(fd);
		return fStatus;
	}
	// Only the open had to avoid blocking. The current flags are read first because F_SETFL
	// replaces the whole set and would otherwise drop O_APPEND.
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

	char resolved[PATH_MAX];
	// realpath needs an existing file, so it has to come after the open that may have created it.
	if (realpath(normalized.c_str(), resolved) == nullptr) {
		// The status is taken before close, which may change errno.
		fStatus = errno_to_status(errno);
		close(fd);
		return fStatus;
	}
	fPath = BPrivate::duplicate_string(resolved);
	if (fPath == nullptr) {
		close(fd);
		fStatus = B_NO_MEMORY;
		return fStatus;
	}
	fFd = fd;
	fMode = openMode;
	fStatus = B_OK;
	return B_OK;
}

// A reference that gives no valid path ends in B_BAD_VALUE, and the more exact status from BPath
// is dropped. The forms for BEntry and BDirectory do the same.
status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	BPath path(ref);
	if (path.InitCheck() != B_OK) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	BPath path;
	if (entry == nullptr || entry->GetPath(&path) != B_OK) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 openMode)
{
	std::string joined;
	if (directory == nullptr || directory->InitCheck() != B_OK
		|| BPrivate::join_path(directory->Path(), path, true, &joined) != B_OK) {
		Unset();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	return SetTo(joined.c_str(), openMode);
}

// Also runs on an object that never opened a file: the test skips close for -1, and free accepts
// null.
void BFile::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	free(fPath);
	fPath = nullptr;
	fMode = 0;
	fStatus = B_NO_INIT;
}

status_t BFile::InitCheck() const
{
	return fStatus;
}

// Repeats read because one call may return less than asked for. With 100 bytes wanted and 60 left
// in the file, the rounds yield 60 and then 0, and the result is 60.
ssize_t BFile::Read(void* buffer, size_t size)
{
	if (fFd < 0)
		return B_NO_INIT;
	if (buffer == nullptr && size > 0)
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t count = read(fFd, (char*)buffer + done, size - done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return errno_to_status(errno);
		}
		if (count == 0)
			break;
		done += count;
	}
	return (ssize_t)done;
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (fFd < 0)
		return B_NO_INIT;
	if (buffer == nullptr && size > 0)
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t count = write(fFd, (const char*)buffer + done, size - done);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			// Earlier rounds have already written their bytes and moved the position, though the
			// caller sees only the status.
			return errno_to_status(errno);
		}
		done += count;
	}
	return (ssize_t)done;
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fFd < 0)
		return B_NO_INIT;
	// A null buffer is accepted for a transfer of zero bytes, which then returns 0.
	if ((buffer == nullptr && size > 0) || position < 0)
		return B_BAD_VALUE;
	return BPrivate::read_fully_at(fFd, position, buffer, size);
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fFd < 0)
		return B_NO_INIT;
	if ((buffer == nullptr && size > 0) || position < 0)
		return B_BAD_VALUE;
	return BPrivate::write_fully_at(fFd, position, buffer, size);
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (fFd < 0)
		return B_NO_INIT;
	int whence;
	switch (seekMode) {
		case SEEK_FROM_START:
			whence = SEEK_SET;
			break;
		case SEEK_FROM_CURRENT:
			whence = SEEK_CUR;
			break;
		case SEEK_FROM_END:
			whence = SEEK_END;
			break;
		default:
			return B_BAD_VALUE;
	}
	// In a file of 100 bytes, -10 from the end gives 90. lseek also accepts a position past the
	// end, and the file grows only when something is written there.
	off_t result = lseek(fFd, position, whence);
	return result < 0 ? errno_to_status(errno) : result;
}

off_t BFile::Position() const
{
	if (fFd < 0)
		return B_NO_INIT;
	// A move by 0 from the current position reports it without changing it.
	off_t result = lseek(fFd, 0, SEEK_CUR);
	return result < 0 ? errno_to_status(errno) : result;
}

status_t BFile::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	if (fFd < 0)
		return B_NO_INIT;
	struct stat info;
	if (fstat(fFd, &info) != 0)
		return errno_to_status(errno);
	*size = info.st_size;
	return B_OK;
}

status_t BFile::SetSize(off_t size)
{
	if (fFd < 0)
		return B_NO_INIT;
	if (size < 0)
		return B_BAD_VALUE;
	// Tested here so that a file opened for reading gets B_NOT_ALLOWED instead of whatever error
	// ftruncate would give.
	if (!IsWritable())
		return B_NOT_ALLOWED;
	// Growing adds zero bytes. The file position stays put, so after shrinking it can lie beyond
	// the end.
	if (ftruncate(fFd, size) != 0)
		return errno_to_status(errno);
	return B_OK;
}

// Rules out the one mode that cannot read, so B_READ_WRITE passes both here and in IsWritable. The
// descriptor test is needed because Unset leaves fMode at 0, which the comparison alone could let
// through.
bool BFile::IsReadable() const
{
	return fFd >= 0 && (fMode & B_ACCESS_MODE_MASK) != B_WRITE_ONLY;
}

bool BFile::IsWritable() const
{
	return fFd >= 0 && (fMode & B_ACCESS_MODE_MASK) != B_READ_ONLY;
}
