#ifndef RESOURCE_FORMAT_H
#define RESOURCE_FORMAT_H

// Kit-internal: where a file keeps its resource block, and the block itself
// as bytes. BResources does the file handling around these.

#include "SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// One resource as the block carries it. The data is shared between the
// state read from the file and the state being edited, so an unchanged
// resource costs its bytes only once. An empty name means "no name".
struct ResourceItem {
	type_code type = 0;
	int32 id = 0;
	std::string name;
	std::shared_ptr<const std::vector<uint8>> data;
};

enum class ResourceContainer {
	kEmpty,        // length 0: no resources, written as a plain x86 file
	kPlainX86,     // "RS\0\0"
	kPlainPowerPC, // "Joy!resf"
	kElf,
	kPef,
	kUnknown // holds no resources and is never written
};

// Where the block of a file lies. Bytes [0, imageEnd) are the container's
// own and are copied unchanged on a write; [imageEnd, base) is zero padding;
// the block runs from base to the end of the file, when hasBlock.
struct ResourceLayout {
	ResourceContainer container = ResourceContainer::kUnknown;
	uint64 imageEnd = 0;
	uint64 base = 0;
	bool hasBlock = false;
	// Byte order for a block this container does not carry yet.
	bool nativeBigEndian = false;
};

// Reads size bytes at position into buffer; B_OK only when all were read.
class ResourceSource {
public:
	virtual ~ResourceSource() = default;
	virtual status_t ReadAt(uint64 position, void* buffer, size_t size) = 0;
};

// Finds the block of a file of fileSize bytes. B_BAD_DATA when the
// container is known but its headers are truncated or inconsistent; a file
// of no known kind is B_OK with ResourceContainer::kUnknown.
status_t LocateResourceBlock(ResourceSource& source, uint64 fileSize, ResourceLayout* layout);

// Parses a block of length bytes into items, in slot order, and reports its
// byte order. B_BAD_DATA for any corruption; nothing is read outside the
// buffer.
status_t ParseResourceBlock(
	const uint8* block, size_t length, bool* bigEndian, std::vector<ResourceItem>* items);

// The canonical block for items, in the given byte order. B_BAD_VALUE when
// the items cannot be expressed (too many, a name or data too large).
status_t MakeResourceBlock(
	const std::vector<ResourceItem>& items, bool bigEndian, std::vector<uint8>* block);

// The info-table checksum of length bytes.
uint32 ResourceChecksum(const uint8* bytes, size_t length);

} // namespace BPrivate

#endif // RESOURCE_FORMAT_H
