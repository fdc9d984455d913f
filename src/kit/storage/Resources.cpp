#include "Resources.h"

#include "DescriptorIo.h"
#include "File.h"
#include "PathUtils.h"
#include "ResourceFormat.h"
#include "WriteSeam.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using BPrivate::ResourceBlockPlan;
using BPrivate::ResourceContainer;
using BPrivate::ResourceItem;
using BPrivate::ResourceLayout;
using BPrivate::write_step_fault;
using BPrivate::WriteStep;

namespace {

const size_t kCopyChunkSize = 64 * 1024;
// A path that keeps being replaced while we wait for its lock is given up
// on after this many rounds.
const int kMaxLockAttempts = 64;
// How long a writer waits for another one's lock, and after how long it
// says that it is waiting.
const std::chrono::milliseconds kLockWait(5000);
const std::chrono::milliseconds kLockWaitNotice(250);
// What a named temporary is called beside the file LEAF:
// ".LEAF" kTemporaryMark "XXXXXX". Anything of that form is a write that
// was interrupted, and the next writer removes it under the lock.
const char kTemporaryMark[] = ".writing-";
const size_t kTemporarySuffixLength = 6;
const size_t kMaxLeafInTemporary = 200;

status_t readFully(int fd, uint64 position, void* buffer, size_t size)
{
	ssize_t count = BPrivate::read_fully_at(fd, (off_t)position, buffer, size);
	if (count < 0)
		return (status_t)count;
	// A file shorter than its own headers say.
	return (size_t)count == size ? B_OK : B_BAD_DATA;
}

class DescriptorSource : public BPrivate::ResourceSource {
public:
	explicit DescriptorSource(int fd) :
		fFd(fd)
	{
	}

	status_t ReadAt(uint64 position, void* buffer, size_t size) override
	{
		return readFully(fFd, position, buffer, size);
	}

private:
	int fFd;
};

// The system calls of a write, each behind the seam.
status_t stepFailure(WriteStep step)
{
	int fault = write_step_fault(step);
	return fault != 0 ? errno_to_status(fault) : B_OK;
}

status_t seamWriteAt(int fd, uint64 position, const void* buffer, size_t size)
{
	status_t status = stepFailure(WriteStep::kWrite);
	if (status != B_OK)
		return status;
	ssize_t count = BPrivate::write_fully_at(fd, (off_t)position, buffer, size);
	return count < 0 ? (status_t)count : B_OK;
}

// Writes the pieces back to back at position, as few calls as it takes.
status_t seamWriteVector(int fd, uint64 position, std::vector<iovec>& pieces)
{
	size_t first = 0;
	while (first < pieces.size()) {
		status_t status = stepFailure(WriteStep::kWrite);
		if (status != B_OK)
			return status;
		int count = (int)std::min<size_t>(pieces.size() - first, IOV_MAX);
		ssize_t written = pwritev(fd, pieces.data() + first, count, (off_t)position);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return errno_to_status(errno);
		}
		position += written;
		// Skip what went out; a short write resumes inside a piece.
		while (first < pieces.size() && (size_t)written >= pieces[first].iov_len) {
			written -= pieces[first].iov_len;
			first++;
		}
		if (first < pieces.size()) {
			pieces[first].iov_base = (uint8*)pieces[first].iov_base + written;
			pieces[first].iov_len -= written;
		}
	}
	return B_OK;
}

// Copies length bytes at from of the file in to position of the file out,
// inside the kernel where it can.
status_t seamCopy(int in, uint64 from, int out, uint64 position, uint64 length)
{
	bool kernelCopy = true;
	std::vector<uint8> chunk;
	while (length > 0) {
		status_t status = stepFailure(WriteStep::kWrite);
		if (status != B_OK)
			return status;
		if (kernelCopy) {
			loff_t inOffset = (loff_t)from;
			loff_t outOffset = (loff_t)position;
			ssize_t copied = copy_file_range(
				in, &inOffset, out, &outOffset, (size_t)std::min<uint64>(length, 1 << 30), 0);
			if (copied > 0) {
				from += copied;
				position += copied;
				length -= copied;
				continue;
			}
			if (copied == 0)
				return B_BAD_DATA; // the old file is shorter than it said
			if (errno == EINTR)
				continue;
			if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL
				&& errno != EBADF)
				return errno_to_status(errno);
			kernelCopy = false;
		}
		if (chunk.empty())
			chunk.resize((size_t)std::min<uint64>(kCopyChunkSize, length));
		size_t size = (size_t)std::min<uint64>(chunk.size(), length);
		status = readFully(in, from, chunk.data(), size);
		if (status == B_OK) {
			ssize_t written = BPrivate::write_fully_at(out, (off_t)position, chunk.data(), size);
			if (written < 0)
				status = (status_t)written;
		}
		if (status != B_OK)
			return status;
		from += size;
		position += size;
		length -= size;
	}
	return B_OK;
}

status_t seamSync(int fd, WriteStep step)
{
	status_t status = stepFailure(step);
	if (status != B_OK)
		return status;
	return fsync(fd) == 0 ? B_OK : errno_to_status(errno);
}

status_t seamOwner(int fd, uid_t owner, gid_t group)
{
	status_t status = stepFailure(WriteStep::kOwner);
	if (status != B_OK)
		return status;
	return fchown(fd, owner, group) == 0 ? B_OK : errno_to_status(errno);
}

// Says once, on standard error, that a write waits for another's lock.
void noticeWaiting(const std::string& path)
{
	fprintf(stderr, "%s: waiting for %s, which another program is writing\n",
		program_invocation_short_name, path.c_str());
}

// Opens path and locks it exclusively, waiting a bounded time for another
// writer (B_FILE_LOCKED after that). Waiting can outlast the file: another
// writer renames its new file over the path, and the lock we then get
// belongs to the old one. So the lock only counts once the path still
// names the locked file.
status_t openLocked(const std::string& path, int* lockedFd)
{
	using Clock = std::chrono::steady_clock;
	const Clock::time_point start = Clock::now();
	bool noticed = false;
	std::chrono::milliseconds pause(1);
	for (int attempt = 0; attempt < kMaxLockAttempts; attempt++) {
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
		if (fd < 0)
			return errno_to_status(errno);
		struct stat held;
		status_t status = B_OK;
		if (fstat(fd, &held) != 0)
			status = errno_to_status(errno);
		else if (!S_ISREG(held.st_mode))
			status = B_NOT_A_FILE;
		if (status != B_OK) {
			close(fd);
			return status;
		}
		while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
			if (errno == EINTR)
				continue;
			if (errno != EWOULDBLOCK) {
				status = errno_to_status(errno);
				close(fd);
				return status;
			}
			Clock::duration waited = Clock::now() - start;
			if (waited >= kLockWait) {
				close(fd);
				return B_FILE_LOCKED;
			}
			if (!noticed && waited >= kLockWaitNotice) {
				noticeWaiting(path);
				noticed = true;
			}
			std::this_thread::sleep_for(pause);
			pause = std::min(pause * 2, std::chrono::milliseconds(20));
		}
		struct stat named;
		if (stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev
			&& named.st_ino == held.st_ino) {
			*lockedFd = fd;
			return B_OK;
		}
		close(fd);
	}
	return B_BUSY;
}

bool ignorableAttributeError(int error)
{
	return error == ENOTSUP || error == EOPNOTSUPP || error == EPERM || error == ENODATA;
}

// Copies every extended attribute that the file system lets us copy.
status_t copyAttributes(int from, int to)
{
	std::vector<char> names;
	while (true) {
		ssize_t length = flistxattr(from, nullptr, 0);
		if (length < 0)
			return ignorableAttributeError(errno) ? B_OK : errno_to_status(errno);
		if (length == 0)
			return B_OK;
		names.resize(length);
		length = flistxattr(from, names.data(), names.size());
		if (length >= 0) {
			names.resize(length);
			break;
		}
		if (errno != ERANGE)
			return errno_to_status(errno);
	}

	std::vector<char> value;
	for (size_t at = 0; at < names.size(); at += strlen(names.data() + at) + 1) {
		const char* name = names.data() + at;
		ssize_t size;
		while (true) {
			size = fgetxattr(from, name, nullptr, 0);
			if (size < 0)
				break;
			value.resize(size > 0 ? size : 1);
			size = fgetxattr(from, name, value.data(), size);
			if (size >= 0 || errno != ERANGE)
				break;
		}
		if (size < 0) {
			if (ignorableAttributeError(errno))
				continue;
			return errno_to_status(errno);
		}
		if (fsetxattr(to, name, value.data(), size, 0) != 0 && !ignorableAttributeError(errno))
			return errno_to_status(errno);
	}
	return B_OK;
}

std::string temporaryPrefix(const std::string& leaf)
{
	return "." + leaf.substr(0, kMaxLeafInTemporary) + kTemporaryMark;
}

// Removes the temporaries that interrupted writes of leaf left in the
// folder. Runs under the file's lock, so none of them is being written.
void removeLeftovers(int folder, const std::string& leaf)
{
	int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return;
	DIR* listing = fdopendir(fd);
	if (listing == nullptr) {
		close(fd);
		return;
	}
	std::string prefix = temporaryPrefix(leaf);
	std::vector<std::string> leftovers;
	while (dirent* entry = readdir(listing)) {
		const char* name = entry->d_name;
		if (strncmp(name, prefix.c_str(), prefix.size()) == 0
			&& strlen(name) == prefix.size() + kTemporarySuffixLength)
			leftovers.push_back(name);
	}
	for (const std::string& name : leftovers) {
		struct stat info;
		if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
			&& S_ISREG(info.st_mode))
			unlinkat(dirfd(listing), name.c_str(), 0);
	}
	closedir(listing);
}

std::string randomSuffix()
{
	static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
	static thread_local std::mt19937 generator(std::random_device{}());
	std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
	std::string suffix;
	for (size_t i = 0; i < kTemporarySuffixLength; i++)
		suffix += kLetters[pick(generator)];
	return suffix;
}

// A store needs to write into the file's folder as well as the file: a
// folder that refuses says so, rather than a bare "Permission denied" about
// a file that may well be writable itself.
status_t folderStatus(status_t status)
{
	return status == B_PERMISSION_DENIED ? B_FOLDER_NOT_WRITABLE : status;
}

// The new file in folder: unnamed where the file system can (nothing is
// left if the program dies before linking it), else a named temporary.
// *name receives the name it has in the folder (empty while unnamed).
status_t createNewFile(int folder, const std::string& leaf, int* fd, std::string* name)
{
	name->clear();
	status_t status = stepFailure(WriteStep::kCreateUnnamed);
	if (status == B_OK) {
		*fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
		if (*fd >= 0)
			return B_OK;
		status = errno_to_status(errno);
	}
	// Kernels and file systems without O_TMPFILE say so in several ways.
	if (status != B_UNSUPPORTED && status != B_IS_A_DIRECTORY && status != B_BAD_VALUE)
		return folderStatus(status);

	for (int attempt = 0; attempt < 100; attempt++) {
		status = stepFailure(WriteStep::kCreate);
		if (status != B_OK)
			return folderStatus(status);
		std::string candidate = temporaryPrefix(leaf) + randomSuffix();
		*fd = openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
		if (*fd >= 0) {
			*name = candidate;
			return B_OK;
		}
		if (errno != EEXIST)
			return folderStatus(errno_to_status(errno));
	}
	return B_FILE_EXISTS;
}

// Gives the unnamed file fd a recognisable temporary name in folder.
status_t linkNewFile(int fd, int folder, const std::string& leaf, std::string* name)
{
	std::string procPath = "/proc/self/fd/" + std::to_string(fd);
	for (int attempt = 0; attempt < 100; attempt++) {
		status_t status = stepFailure(WriteStep::kLink);
		if (status != B_OK)
			return status;
		std::string candidate = temporaryPrefix(leaf) + randomSuffix();
		if (linkat(fd, "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0
			|| (errno != EEXIST
				&& linkat(AT_FDCWD, procPath.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW)
					== 0)) {
			*name = candidate;
			return B_OK;
		}
		if (errno != EEXIST)
			return errno_to_status(errno);
	}
	return B_FILE_EXISTS;
}

} // namespace

struct BResources::Private {
	~Private()
	{
		if (sourceFd >= 0)
			close(sourceFd);
	}

	ResourceItem* Find(type_code type, int32 id)
	{
		for (ResourceItem& item : items) {
			if (item.type == type && item.id == id)
				return &item;
		}
		return nullptr;
	}

	// What AddResource and StoreResource refuse, B_OK otherwise.
	status_t CheckAddition(const void* data, size_t size, const char* name) const;
	status_t Load();
	status_t ReadData(const ResourceItem& item, uint64 at, void* buffer, size_t size) const;
	bool SameData(const ResourceItem& a, const ResourceItem& b) const;
	bool Unchanged() const;
	status_t Write(bool* renamed);
	status_t WriteNewFile(int fd, const ResourceLayout& target, const ResourceBlockPlan& plan,
		const struct stat& old);

	std::string path;
	bool writable = false;
	// The file the resources were read from and unchanged data is read
	// from: for a writer the locked file, for a reader a duplicate of the
	// caller's descriptor. Owned.
	int sourceFd = -1;
	ResourceLayout layout;
	bool bigEndian = false;
	std::vector<ResourceItem> stored; // what the file holds
	std::vector<ResourceItem> items;  // what it is to hold
	// False while items are known to equal stored, so that a BResources
	// nobody changed never compares anything.
	bool changed = false;
	bool ownerChanged = false;
};

status_t BResources::Private::Load()
{
	struct stat info;
	if (fstat(sourceFd, &info) != 0)
		return errno_to_status(errno);
	if (!S_ISREG(info.st_mode))
		return B_NOT_A_FILE;
	uint64 fileSize = info.st_size;

	DescriptorSource source(sourceFd);
	status_t status = BPrivate::locate_resource_block(source, fileSize, &layout);
	if (status != B_OK)
		return status;
	bigEndian = layout.nativeBigEndian;
	stored.clear();
	if (!layout.hasBlock)
		return B_OK;
	return BPrivate::parse_resource_block(
		source, layout.base, fileSize - layout.base, &bigEndian, &stored);
}

status_t BResources::Private::ReadData(
	const ResourceItem& item, uint64 at, void* buffer, size_t size) const
{
	if (item.bytes != nullptr) {
		memcpy(buffer, item.bytes.get() + at, size);
		return B_OK;
	}
	return readFully(sourceFd, item.offset + at, buffer, size);
}

bool BResources::Private::SameData(const ResourceItem& a, const ResourceItem& b) const
{
	if (a.size != b.size)
		return false;
	if (a.size == 0)
		return true;
	if (a.bytes == nullptr && b.bytes == nullptr && a.offset == b.offset)
		return true;
	if (a.bytes != nullptr && b.bytes != nullptr)
		return a.bytes == b.bytes || memcmp(a.bytes.get(), b.bytes.get(), a.size) == 0;

	const ResourceItem& inMemory = a.bytes != nullptr ? a : b;
	const ResourceItem& inFile = a.bytes != nullptr ? b : a;
	std::vector<uint8> chunk((size_t)std::min<uint64>(kCopyChunkSize, a.size));
	for (uint64 at = 0; at < a.size; at += chunk.size()) {
		size_t size = (size_t)std::min<uint64>(chunk.size(), a.size - at);
		if (ReadData(inFile, at, chunk.data(), size) != B_OK
			|| memcmp(chunk.data(), inMemory.bytes.get() + at, size) != 0)
			return false;
	}
	return true;
}

// True when items hold the same (type, id) pairs as stored, with the same
// names and data, in whatever order.
bool BResources::Private::Unchanged() const
{
	if (!changed)
		return true;
	if (items.size() != stored.size())
		return false;
	auto byKey = [](const ResourceItem* x, const ResourceItem* y) {
		return x->type != y->type ? x->type < y->type : x->id < y->id;
	};
	std::vector<const ResourceItem*> sortedA, sortedB;
	sortedA.reserve(items.size());
	sortedB.reserve(stored.size());
	for (const ResourceItem& item : items)
		sortedA.push_back(&item);
	for (const ResourceItem& item : stored)
		sortedB.push_back(&item);
	std::sort(sortedA.begin(), sortedA.end(), byKey);
	std::sort(sortedB.begin(), sortedB.end(), byKey);
	for (size_t i = 0; i < sortedA.size(); i++) {
		const ResourceItem& x = *sortedA[i];
		const ResourceItem& y = *sortedB[i];
		if (x.type != y.type || x.id != y.id || x.name != y.name || !SameData(x, y))
			return false;
	}
	return true;
}

// Fills the new file fd: attributes, owner and mode of the old one, the
// image, the padding and the block, flushed to disk and locked.
status_t BResources::Private::WriteNewFile(
	int fd, const ResourceLayout& target, const ResourceBlockPlan& plan, const struct stat& old)
{
	status_t status = copyAttributes(sourceFd, fd);
	if (status != B_OK)
		return status;

	// The owner goes first: changing it may clear set-id bits that the mode
	// then restores. A writer who may not give the file away keeps at least
	// its group, so that a file shared by a group stays shared.
	status = seamOwner(fd, old.st_uid, old.st_gid);
	if (status == B_NOT_ALLOWED)
		status = seamOwner(fd, (uid_t)-1, old.st_gid);
	if (status != B_OK && status != B_NOT_ALLOWED)
		return status;
	struct stat now;
	if (fstat(fd, &now) != 0)
		return errno_to_status(errno);
	ownerChanged = now.st_uid != old.st_uid || now.st_gid != old.st_gid;

	if (layout.container == ResourceContainer::kEmpty)
		status = seamWriteAt(fd, 0, "RS\0\0", 4);
	else if (target.imageEnd > 0)
		status = seamCopy(sourceFd, 0, fd, 0, target.imageEnd);
	if (status != B_OK)
		return status;
	// Between the image and the block there are only zeros.
	if (ftruncate(fd, (off_t)target.base) != 0)
		return errno_to_status(errno);

	// The block: pieces in memory go out together, data that stays as it
	// was is copied from the old file, runs of it at once.
	uint64 position = target.base;
	std::vector<iovec> pieces;
	pieces.push_back(iovec{(void*)plan.head.data(), plan.head.size()});
	uint64 piecesSize = plan.head.size();
	for (size_t i = 0; i < items.size(); i++) {
		const ResourceItem& item = items[i];
		if (item.size == 0)
			continue;
		if (item.bytes != nullptr) {
			pieces.push_back(iovec{(void*)item.bytes.get(), item.size});
			piecesSize += item.size;
			continue;
		}
		status = seamWriteVector(fd, position, pieces);
		if (status != B_OK)
			return status;
		position += piecesSize;
		pieces.clear();
		piecesSize = 0;
		uint64 from = item.offset;
		uint64 length = item.size;
		while (i + 1 < items.size() && items[i + 1].bytes == nullptr
			&& items[i + 1].offset == from + length) {
			length += items[i + 1].size;
			i++;
		}
		status = seamCopy(sourceFd, from, fd, position, length);
		if (status != B_OK)
			return status;
		position += length;
	}
	pieces.push_back(iovec{(void*)plan.table.data(), plan.table.size()});
	status = seamWriteVector(fd, position, pieces);
	if (status != B_OK)
		return status;

	// The mode comes after the data: a write by a user who may not keep
	// set-id bits clears them.
	if (fchmod(fd, old.st_mode & 07777) != 0)
		return errno_to_status(errno);
	status = seamSync(fd, WriteStep::kSync);
	if (status != B_OK)
		return status;
	// The new file is ours alone until the rename, so this cannot wait; it
	// makes the next writer queue behind us on the file it will find.
	if (flock(fd, LOCK_EX | LOCK_NB) != 0)
		return errno_to_status(errno);
	return B_OK;
}

// Writes the whole file anew beside the old one and renames it over it, so
// that a reader sees either the old file or the new one, never a mix.
// *renamed tells whether the new file took the old one's place (then the
// resources are what the file holds, whatever the status).
status_t BResources::Private::Write(bool* renamed)
{
	*renamed = false;
	struct stat old;
	if (fstat(sourceFd, &old) != 0)
		return errno_to_status(errno);
	// Writing one name anew would leave the other names with the old data.
	if (old.st_nlink > 1)
		return B_FILE_HAS_LINKS;

	ResourceLayout target = layout;
	bool targetBigEndian = bigEndian;
	if (layout.container == ResourceContainer::kEmpty) {
		target.container = ResourceContainer::kPlainX86;
		target.imageEnd = target.base = 4;
		targetBigEndian = false;
	}
	target.hasBlock = true;

	ResourceBlockPlan plan;
	status_t status = BPrivate::plan_resource_block(items, targetBigEndian, &plan);
	if (status != B_OK)
		return status;

	std::string directory, leaf;
	BPrivate::split_path(path, &directory, &leaf);
	int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
		return errno_to_status(errno);
	removeLeftovers(folder, leaf);

	int fd = -1;
	std::string name;
	status = createNewFile(folder, leaf, &fd, &name);
	if (status != B_OK) {
		close(folder);
		return status;
	}
	try {
		status = WriteNewFile(fd, target, plan, old);
		if (status == B_OK && name.empty())
			status = linkNewFile(fd, folder, leaf, &name);
		if (status == B_OK) {
			status = stepFailure(WriteStep::kRename);
			if (status == B_OK && renameat(folder, name.c_str(), folder, leaf.c_str()) != 0)
				status = errno_to_status(errno);
		}
	} catch (...) {
		if (!name.empty())
			unlinkat(folder, name.c_str(), 0);
		close(fd);
		close(folder);
		throw;
	}
	if (status != B_OK) {
		if (!name.empty())
			unlinkat(folder, name.c_str(), 0);
		close(fd);
		close(folder);
		return status;
	}

	// The new file is the file now: read from it from here on, and hold
	// every resource as a range of it, so that nothing stays in memory.
	*renamed = true;
	close(sourceFd);
	sourceFd = fd;
	layout = target;
	bigEndian = targetBigEndian;
	uint64 offset = target.base + plan.head.size();
	for (ResourceItem& item : items) {
		item.bytes.reset();
		item.offset = offset;
		offset += item.size;
	}
	stored = items;
	changed = false;

	// Some file systems cannot flush a folder at all; that is no failure of
	// this write.
	status = seamSync(folder, WriteStep::kSyncFolder);
	close(folder);
	if (status == B_BAD_VALUE || status == B_UNSUPPORTED)
		status = B_OK;
	return status;
}

BResources::BResources() :
	fPrivate(nullptr),
	fStatus(B_NO_INIT)
{
}

BResources::BResources(const BFile* file, bool clobber) :
	BResources()
{
	SetTo(file, clobber);
}

BResources::~BResources()
{
	Unset();
}

status_t BResources::SetTo(const BFile* file, bool clobber)
{
	Unset();
	if (file == nullptr || file->InitCheck() != B_OK || file->ResolvedPath() == nullptr) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}

	Private* state = new (std::nothrow) Private;
	if (state == nullptr) {
		fStatus = B_NO_MEMORY;
		return fStatus;
	}
	state->path = file->ResolvedPath();
	state->writable = (file->OpenMode() & B_ACCESS_MODE_MASK) != B_READ_ONLY;

	status_t status = B_OK;
	try {
		// A writer holds the lock from this read until it has written, so
		// nobody changes the file between the two. A reader reads through a
		// descriptor of its own, so the caller's file may close first.
		if (state->writable) {
			status = openLocked(state->path, &state->sourceFd);
		} else {
			state->sourceFd = fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0);
			if (state->sourceFd < 0)
				status = errno_to_status(errno);
		}
		if (status == B_OK)
			status = state->Load();
		if (status == B_OK && !clobber)
			state->items = state->stored;
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK) {
		delete state;
		fStatus = status;
		return fStatus;
	}

	state->changed = clobber;
	fPrivate = state;
	fStatus = B_OK;
	return B_OK;
}

void BResources::Unset()
{
	if (fPrivate != nullptr) {
		Sync();
		delete fPrivate;
		fPrivate = nullptr;
	}
	fStatus = B_NO_INIT;
}

status_t BResources::InitCheck() const
{
	return fStatus;
}

void* BResources::FindResource(type_code type, int32 id, size_t* size)
{
	if (fPrivate == nullptr)
		return nullptr;
	ResourceItem* item = fPrivate->Find(type, id);
	if (item == nullptr)
		return nullptr;
	void* copy = malloc(item->size > 0 ? item->size : 1);
	if (copy == nullptr)
		return nullptr;
	if (item->size > 0 && fPrivate->ReadData(*item, 0, copy, item->size) != B_OK) {
		free(copy);
		return nullptr;
	}
	if (size != nullptr)
		*size = item->size;
	return copy;
}

bool BResources::HasResource(type_code type, int32 id)
{
	return fPrivate != nullptr && fPrivate->Find(type, id) != nullptr;
}

status_t BResources::Private::CheckAddition(const void* data, size_t size, const char* name) const
{
	if (!writable)
		return B_NOT_ALLOWED;
	if (layout.container == ResourceContainer::kUnknown)
		return B_UNSUPPORTED;
	if ((data == nullptr && size > 0) || size > UINT32_MAX)
		return B_BAD_VALUE;
	if (name != nullptr && strlen(name) >= UINT16_MAX)
		return B_BAD_VALUE;
	return B_OK;
}

status_t BResources::AddResource(
	type_code type, int32 id, const void* data, size_t size, const char* name)
{
	if (fPrivate == nullptr)
		return fStatus;
	status_t status = fPrivate->CheckAddition(data, size, name);
	if (status != B_OK)
		return status;

	ResourceItem item;
	try {
		item.type = type;
		item.id = id;
		item.name = name != nullptr ? name : "";
		item.size = size;
		if (size > 0) {
			std::shared_ptr<uint8[]> copy(new uint8[size]);
			memcpy(copy.get(), data, size);
			item.bytes = std::shared_ptr<const uint8>(copy, copy.get());
		}
		if (ResourceItem* existing = fPrivate->Find(type, id))
			*existing = std::move(item);
		else
			fPrivate->items.push_back(std::move(item));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	fPrivate->changed = true;
	return B_OK;
}

status_t BResources::StoreResource(
	type_code type, int32 id, const void* data, size_t size, const char* name)
{
	if (fPrivate == nullptr)
		return fStatus;
	status_t status = fPrivate->CheckAddition(data, size, name);
	if (status != B_OK)
		return status;

	Private& state = *fPrivate;
	std::vector<ResourceItem> before;
	bool changedBefore = state.changed;
	bool renamed = false;
	try {
		before = state.items;
		ResourceItem item;
		item.type = type;
		item.id = id;
		item.name = name != nullptr ? name : "";
		item.size = size;
		// Borrowed for the length of this call: the write below either takes
		// the bytes into the file or the item goes again.
		if (size > 0)
			item.bytes = std::shared_ptr<const uint8>((const uint8*)data, [](const uint8*) {});
		std::erase_if(state.items,
			[&](const ResourceItem& other) { return other.type == type && other.id == id; });
		state.items.push_back(std::move(item));
		state.changed = true;
		if (!state.Unchanged())
			status = state.Write(&renamed);
		else
			state.changed = false;
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}

	if (status != B_OK && !renamed) {
		state.items = std::move(before);
		state.changed = changedBefore;
		return status;
	}
	if (!renamed) {
		// Nothing was written: what the file holds is what was asked for.
		ResourceItem& added = state.items.back();
		for (const ResourceItem& old : state.stored) {
			if (old.type == type && old.id == id) {
				added.bytes = old.bytes;
				added.offset = old.offset;
			}
		}
	}
	return status;
}

status_t BResources::RemoveResource(type_code type, int32 id)
{
	if (fPrivate == nullptr)
		return fStatus;
	if (!fPrivate->writable)
		return B_NOT_ALLOWED;
	std::vector<ResourceItem>& items = fPrivate->items;
	for (size_t i = 0; i < items.size(); i++) {
		if (items[i].type == type && items[i].id == id) {
			items.erase(items.begin() + i);
			fPrivate->changed = true;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

int32 BResources::CountResources()
{
	return fPrivate != nullptr ? (int32)fPrivate->items.size() : 0;
}

bool BResources::GetResourceInfo(
	int32 index, type_code* type, int32* id, const char** name, size_t* size)
{
	if (fPrivate == nullptr || index < 0 || (size_t)index >= fPrivate->items.size())
		return false;
	const ResourceItem& item = fPrivate->items[index];
	if (type != nullptr)
		*type = item.type;
	if (id != nullptr)
		*id = item.id;
	if (name != nullptr)
		*name = item.name.c_str();
	if (size != nullptr)
		*size = item.size;
	return true;
}

bool BResources::GetResourceInfo(type_code type, int32 id, const char** name, size_t* size)
{
	const ResourceItem* item = fPrivate != nullptr ? fPrivate->Find(type, id) : nullptr;
	if (item == nullptr)
		return false;
	if (name != nullptr)
		*name = item->name.c_str();
	if (size != nullptr)
		*size = item->size;
	return true;
}

status_t BResources::Sync()
{
	if (fPrivate == nullptr)
		return fStatus;
	if (!fPrivate->changed)
		return B_OK;
	try {
		if (fPrivate->Unchanged()) {
			fPrivate->changed = false;
			return B_OK;
		}
		if (!fPrivate->writable)
			return B_NOT_ALLOWED;
		if (fPrivate->layout.container == ResourceContainer::kUnknown)
			return B_UNSUPPORTED;
		bool renamed;
		return fPrivate->Write(&renamed);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

bool BResources::OwnerChanged() const
{
	return fPrivate != nullptr && fPrivate->ownerChanged;
}
