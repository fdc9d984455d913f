#include "Resources.h"

#include "DescriptorIo.h"
#include "File.h"
#include "PathUtils.h"
#include "ResourceFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using BPrivate::ResourceContainer;
using BPrivate::ResourceItem;
using BPrivate::ResourceLayout;

namespace {

const size_t kCopyChunkSize = 64 * 1024;
// A path that keeps being replaced while we wait for its lock is given up
// on after this many rounds.
const int kMaxLockAttempts = 64;

status_t readFully(int fd, uint64 position, void* buffer, size_t size)
{
	ssize_t count = BPrivate::ReadFullyAt(fd, (off_t)position, buffer, size);
	if (count < 0)
		return (status_t)count;
	// A file shorter than its own headers say.
	return (size_t)count == size ? B_OK : B_BAD_DATA;
}

status_t writeFully(int fd, uint64 position, const void* buffer, size_t size)
{
	ssize_t count = BPrivate::WriteFullyAt(fd, (off_t)position, buffer, size);
	return count < 0 ? (status_t)count : B_OK;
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

// Opens path and locks it exclusively. Waiting for the lock can outlast the
// file: another writer renames its new file over the path, and the lock we
// then get belongs to the old one. So the lock only counts once the path
// still names the locked file.
status_t openLocked(const std::string& path, int* lockedFd)
{
	for (int attempt = 0; attempt < kMaxLockAttempts; attempt++) {
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
		if (fd < 0)
			return errno_to_status(errno);
		while (flock(fd, LOCK_EX) != 0) {
			if (errno != EINTR) {
				status_t status = errno_to_status(errno);
				close(fd);
				return status;
			}
		}
		struct stat held, named;
		if (fstat(fd, &held) != 0) {
			status_t status = errno_to_status(errno);
			close(fd);
			return status;
		}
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

bool sameData(const ResourceItem& a, const ResourceItem& b)
{
	if (a.data == b.data)
		return true;
	size_t sizeA = a.data ? a.data->size() : 0;
	size_t sizeB = b.data ? b.data->size() : 0;
	if (sizeA != sizeB)
		return false;
	return sizeA == 0 || memcmp(a.data->data(), b.data->data(), sizeA) == 0;
}

// Equal when both hold the same (type, id) pairs with the same names and
// data, in whatever order.
bool sameResources(const std::vector<ResourceItem>& a, const std::vector<ResourceItem>& b)
{
	if (a.size() != b.size())
		return false;
	auto byKey = [](const ResourceItem* x, const ResourceItem* y) {
		return x->type != y->type ? x->type < y->type : x->id < y->id;
	};
	std::vector<const ResourceItem*> sortedA, sortedB;
	for (const ResourceItem& item : a)
		sortedA.push_back(&item);
	for (const ResourceItem& item : b)
		sortedB.push_back(&item);
	std::sort(sortedA.begin(), sortedA.end(), byKey);
	std::sort(sortedB.begin(), sortedB.end(), byKey);
	for (size_t i = 0; i < sortedA.size(); i++) {
		const ResourceItem& x = *sortedA[i];
		const ResourceItem& y = *sortedB[i];
		if (x.type != y.type || x.id != y.id || x.name != y.name || !sameData(x, y))
			return false;
	}
	return true;
}

} // namespace

struct BResources::Private {
	~Private()
	{
		if (lockFd >= 0)
			close(lockFd);
	}

	// The descriptor the block was read from and the image is copied from:
	// lockFd for a writer, the caller's BFile for a reader.
	int Source() const { return lockFd >= 0 ? lockFd : fileFd; }

	ResourceItem* Find(type_code type, int32 id)
	{
		for (ResourceItem& item : items) {
			if (item.type == type && item.id == id)
				return &item;
		}
		return nullptr;
	}

	status_t Load();
	status_t Write();
	status_t WriteTemporary(int fd, const ResourceLayout& target, const std::vector<uint8>& block,
		std::vector<uint8>& chunk);

	std::string path;
	bool writable = false;
	int fileFd = -1;
	int lockFd = -1;
	ResourceLayout layout;
	bool bigEndian = false;
	std::vector<ResourceItem> stored; // what the file holds
	std::vector<ResourceItem> items;  // what it is to hold
};

status_t BResources::Private::Load()
{
	int fd = Source();
	struct stat info;
	if (fstat(fd, &info) != 0)
		return errno_to_status(errno);
	if (!S_ISREG(info.st_mode))
		return B_BAD_VALUE;
	uint64 fileSize = info.st_size;

	DescriptorSource source(fd);
	status_t status = BPrivate::LocateResourceBlock(source, fileSize, &layout);
	if (status != B_OK)
		return status;
	bigEndian = layout.nativeBigEndian;
	stored.clear();
	if (!layout.hasBlock)
		return B_OK;

	std::vector<uint8> block(fileSize - layout.base);
	status = readFully(fd, layout.base, block.data(), block.size());
	if (status != B_OK)
		return status;
	return BPrivate::ParseResourceBlock(block.data(), block.size(), &bigEndian, &stored);
}

// Fills the new file fd: attributes, owner and mode of the old one, the
// image, the padding and the block, flushed to disk and locked.
status_t BResources::Private::WriteTemporary(int fd, const ResourceLayout& target,
	const std::vector<uint8>& block, std::vector<uint8>& chunk)
{
	struct stat old;
	if (fstat(lockFd, &old) != 0)
		return errno_to_status(errno);
	status_t status = copyAttributes(lockFd, fd);
	if (status != B_OK)
		return status;
	// The owner goes first: changing it may clear set-id bits that the mode
	// then restores.
	if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
		return errno_to_status(errno);

	if (layout.container == ResourceContainer::kEmpty) {
		status = writeFully(fd, 0, "RS\0\0", 4);
	} else {
		for (uint64 at = 0; at < target.imageEnd && status == B_OK; at += chunk.size()) {
			size_t size = (size_t)std::min<uint64>(chunk.size(), target.imageEnd - at);
			status = readFully(lockFd, at, chunk.data(), size);
			if (status == B_OK)
				status = writeFully(fd, at, chunk.data(), size);
		}
	}
	if (status != B_OK)
		return status;
	// Between the image and the block there are only zeros.
	if (ftruncate(fd, (off_t)target.base) != 0)
		return errno_to_status(errno);
	status = writeFully(fd, target.base, block.data(), block.size());
	if (status != B_OK)
		return status;
	// The mode comes after the data: a write by a user who may not keep
	// set-id bits clears them.
	if (fchmod(fd, old.st_mode & 07777) != 0)
		return errno_to_status(errno);
	if (fsync(fd) != 0)
		return errno_to_status(errno);
	// The new file is ours alone until the rename, so this cannot wait; it
	// makes the next writer queue behind us on the file it will find.
	if (flock(fd, LOCK_EX | LOCK_NB) != 0)
		return errno_to_status(errno);
	return B_OK;
}

// Writes the whole file anew beside the old one and renames it over it, so
// that a reader sees either the old file or the new one, never a mix.
status_t BResources::Private::Write()
{
	ResourceLayout target = layout;
	bool targetBigEndian = bigEndian;
	if (layout.container == ResourceContainer::kEmpty) {
		target.container = ResourceContainer::kPlainX86;
		target.imageEnd = target.base = 4;
		targetBigEndian = false;
	}
	target.hasBlock = true;

	std::vector<uint8> block;
	status_t status = BPrivate::MakeResourceBlock(items, targetBigEndian, &block);
	if (status != B_OK)
		return status;

	std::string directory, leaf;
	BPrivate::SplitPath(path, &directory, &leaf);
	std::string temporary =
		directory + (directory == "/" ? "." : "/.") + leaf.substr(0, 200) + ".XXXXXX";
	std::vector<char> name(temporary.begin(), temporary.end());
	name.push_back('\0');
	std::vector<uint8> chunk(
		(size_t)std::min<uint64>(kCopyChunkSize, std::max<uint64>(1, target.imageEnd)));

	int fd = mkostemp(name.data(), O_CLOEXEC);
	if (fd < 0)
		return errno_to_status(errno);

	try {
		status = WriteTemporary(fd, target, block, chunk);
	} catch (...) {
		close(fd);
		unlink(name.data());
		throw;
	}
	if (status == B_OK && rename(name.data(), path.c_str()) != 0)
		status = errno_to_status(errno);
	if (status != B_OK) {
		close(fd);
		unlink(name.data());
		return status;
	}

	int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (directoryFd >= 0) {
		fsync(directoryFd);
		close(directoryFd);
	}

	close(lockFd);
	lockFd = fd;
	layout = target;
	bigEndian = targetBigEndian;
	stored = items;
	return B_OK;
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
	state->fileFd = file->Descriptor();

	status_t status = B_OK;
	try {
		// A writer holds the lock from this read until it has written, so
		// nobody changes the file between the two.
		if (state->writable)
			status = openLocked(state->path, &state->lockFd);
		if (status == B_OK)
			status = state->Load();
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK) {
		delete state;
		fStatus = status;
		return fStatus;
	}

	if (!clobber)
		state->items = state->stored;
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
	size_t length = item->data ? item->data->size() : 0;
	void* copy = malloc(length > 0 ? length : 1);
	if (copy == nullptr)
		return nullptr;
	if (length > 0)
		memcpy(copy, item->data->data(), length);
	if (size != nullptr)
		*size = length;
	return copy;
}

bool BResources::HasResource(type_code type, int32 id)
{
	return fPrivate != nullptr && fPrivate->Find(type, id) != nullptr;
}

status_t BResources::AddResource(
	type_code type, int32 id, const void* data, size_t size, const char* name)
{
	if (fPrivate == nullptr)
		return fStatus;
	if (!fPrivate->writable)
		return B_NOT_ALLOWED;
	if (fPrivate->layout.container == ResourceContainer::kUnknown)
		return B_UNSUPPORTED;
	if ((data == nullptr && size > 0) || size > UINT32_MAX)
		return B_BAD_VALUE;
	if (name != nullptr && strlen(name) >= UINT16_MAX)
		return B_BAD_VALUE;

	ResourceItem item;
	try {
		item.type = type;
		item.id = id;
		item.name = name != nullptr ? name : "";
		const uint8* bytes = (const uint8*)data;
		item.data = std::make_shared<const std::vector<uint8>>(bytes, bytes + size);
		if (ResourceItem* existing = fPrivate->Find(type, id))
			*existing = std::move(item);
		else
			fPrivate->items.push_back(std::move(item));
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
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
		*size = item.data ? item.data->size() : 0;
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
		*size = item->data ? item->data->size() : 0;
	return true;
}

status_t BResources::Sync()
{
	if (fPrivate == nullptr)
		return fStatus;
	if (sameResources(fPrivate->stored, fPrivate->items))
		return B_OK;
	if (!fPrivate->writable)
		return B_NOT_ALLOWED;
	if (fPrivate->layout.container == ResourceContainer::kUnknown)
		return B_UNSUPPORTED;
	try {
		return fPrivate->Write();
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}
