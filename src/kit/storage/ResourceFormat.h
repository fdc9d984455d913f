#ifndef RESOURCE_FORMAT_H
#define RESOURCE_FORMAT_H

// Kit-internal: where a file keeps its resource block, and the block itself
// as bytes. BResources does the file handling around these.

#include "SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// One resource as the block carries it. Its size bytes are either in memory
// at bytes (shared, so that copies of an item cost nothing) or, when bytes
// is null, at offset of the file the block was parsed from. An empty name
// means "no name".
struct ResourceItem {
	type_code type = 0;
	int32 id = 0;
	std::string name;
	std::shared_ptr<const uint8> bytes;
	uint64 offset = 0;
	size_t size = 0;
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
// container is known but its headers are truncated or inconsistent,
// B_UNSUPPORTED for an ELF32 whose segment alignment is not a power of two
// or above 10 MiB; a file of no known kind is B_OK with
// ResourceContainer::kUnknown.
status_t locate_resource_block(ResourceSource& source, uint64 fileSize, ResourceLayout* layout);

// Parses the block of length bytes at base of source into items, in slot
// order, and reports its byte order. Only the headers, the index and the
// info table are read; each item's data is left in the source at its
// offset. B_BAD_DATA for any corruption; nothing outside the block is read.
status_t parse_resource_block(ResourceSource& source, uint64 base, uint64 length, bool* bigEndian,
	std::vector<ResourceItem>* items);

// The canonical block for items, without their data: head is the header,
// the index section and the unused section, which the data of the items
// follows back to back in item order (dataSize bytes), and table the info
// table with its trailer, which ends the block.
struct ResourceBlockPlan {
	std::vector<uint8> head;
	uint64 dataSize = 0;
	std::vector<uint8> table;
};

// Plans the block for items in the given byte order. B_BAD_VALUE when the
// items cannot be expressed (too many, a name or data too large).
status_t plan_resource_block(
	const std::vector<ResourceItem>& items, bool bigEndian, ResourceBlockPlan* plan);

// The info-table checksum of length bytes.
uint32 resource_checksum(const uint8* bytes, size_t length);

} // namespace BPrivate

#endif // RESOURCE_FORMAT_H
