/*
 * Finds the resource block in a file, parses it into items and lays out a new block for writing.
 * Locating recognises the container by its first bytes and works out where the block starts.
 * Parsing joins two tables from there: the index gives each slot's offset and size, and the info
 * table gives a slot its type, id and name. Planning builds both tables from a list of items and
 * leaves the item data to the caller. Offsets stored in a block count from its start, while parsed
 * items carry offsets in the whole source.
 */
#include "ResourceFormat.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace BPrivate {

namespace {

const uint32 kBlockMagic = 0x444F1000;
const uint32 kIndexSectionOffset = 0x44;
const uint32 kIndexHeaderSize = 132;
const uint32 kIndexEntrySize = 12;
const uint32 kIndexEntriesOffset = kIndexSectionOffset + kIndexHeaderSize;
// The index section grows in whole units. The first one has room for (0x600 - 132) / 12 = 117
// entries after the index header, and each further one adds 128.
const uint32 kIndexSectionUnit = 0x600;
const uint32 kUnusedSectionSize = 0x168;
const uint32 kTrailerSize = 8;
const size_t kSeparatorSize = 8;
const size_t kRecordHeaderSize = 10;
const uint64 kMaxElfAlignment = 10 * 1024 * 1024;

static_assert(kIndexEntriesOffset == 0xC8, "index entries follow the index header");
static_assert(kIndexSectionOffset + kIndexSectionUnit + kUnusedSectionSize == 0x7AC,
	"data of a small block starts at 0x7AC");

// Words of the index header, relative to the block.
const uint32 kIndexHeaderSizeWord = kIndexSectionOffset + 4;
const uint32 kUnusedOffsetWord = kIndexSectionOffset + 12;
const uint32 kUnusedSizeWord = kIndexSectionOffset + 16;
const uint32 kTableOffsetWord = kIndexSectionOffset + 120;
const uint32 kTableSizeWord = kIndexSectionOffset + 124;

const uint32 kFillerPattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};

// The filler word depends on the offset from the start of the block, not on where a run of filler
// begins, so that parser and writer agree on it. An index entry is three words long, so the
// pattern has the same phase in each: at 0xC8, word 50 is 0 and word 51 is 0xFFFFFFFF.
uint32 fillerAt(uint64 offset)
{
	return kFillerPattern[(offset / 4) % 3];
}

// Reads words of one byte order. Callers check bounds before reading.
class WordReader {
public:
	WordReader(const uint8* bytes, bool bigEndian) :
		fBytes(bytes),
		fBig(bigEndian)
	{
	}

	uint16 U16(uint64 at) const { return Read16(fBytes + at, fBig); }
	uint32 U32(uint64 at) const { return Read32(fBytes + at, fBig); }
	uint64 U64(uint64 at) const { return Read64(fBytes + at, fBig); }

private:
	const uint8* fBytes;
	bool fBig;
};

// Appends words of one byte order to a vector it only borrows. The vector may also be resized
// directly between calls, since the writer keeps no position of its own.
class BlockWriter {
public:
	BlockWriter(std::vector<uint8>& out, bool bigEndian) :
		fOut(out),
		fBig(bigEndian)
	{
	}

	void PutU32(uint32 value)
	{
		uint8 bytes[4];
		Write32(bytes, value, fBig);
		fOut.insert(fOut.end(), bytes, bytes + 4);
	}

	void PutU16(uint16 value)
	{
		uint8 bytes[2];
		Write16(bytes, value, fBig);
		fOut.insert(fOut.end(), bytes, bytes + 2);
	}

	void PutBytes(const void* bytes, size_t size)
	{
		const uint8* start = (const uint8*)bytes;
		fOut.insert(fOut.end(), start, start + size);
	}

	// Takes the vector's size as the offset in the block, so this fits only a vector that starts
	// with the block. It adds whole words: end has to be a multiple of four from the current size,
	// or the filler runs past it.
	void PutFillerUntil(uint64 end)
	{
		while (fOut.size() < end)
			PutU32(fillerAt(fOut.size()));
	}

	void PutSeparator() { fOut.insert(fOut.end(), kSeparatorSize, 0xFF); }

	size_t Size() const { return fOut.size(); }

private:
	std::vector<uint8>& fOut;
	bool fBig;
};

// Returns false when the sum wraps, in which case *sum must not be used.
bool addChecked(uint64 a, uint64 b, uint64* sum)
{
	return !__builtin_add_overflow(a, b, sum);
}

// True when [offset, offset + size) lies inside [0, limit).
bool fits(uint64 offset, uint64 size, uint64 limit)
{
	uint64 end;
	return addChecked(offset, size, &end) && end <= limit;
}

bool isSeparator(const uint8* bytes)
{
	for (size_t i = 0; i < kSeparatorSize; i++) {
		if (bytes[i] != 0xFF)
			return false;
	}
	return true;
}

// Takes the furthest byte that the ELF header, its two tables, the segments or the sections occupy
// as the end of the image, then rounds it up to where the block starts. Each range is checked
// against the file size before it counts.
status_t locateElf(ResourceSource& source, uint64 fileSize, ResourceLayout* layout)
{
	uint8 ident[16];
	if (fileSize < sizeof(ident))
		return B_BAD_DATA;
	status_t status = source.ReadAt(0, ident, sizeof(ident));
	if (status != B_OK)
		return status;

	bool is64 = ident[4] == 2;
	if (ident[4] != 1 && !is64)
		return B_BAD_DATA;
	if (ident[5] != 1 && ident[5] != 2)
		return B_BAD_DATA;
	bool big = ident[5] == 2;

	const size_t headerSize = is64 ? 64 : 52;
	uint8 header[64];
	if (fileSize < headerSize)
		return B_BAD_DATA;
	status = source.ReadAt(0, header, headerSize);
	if (status != B_OK)
		return status;
	WordReader reader(header, big);

	uint64 programOffset = is64 ? reader.U64(32) : reader.U32(28);
	uint64 sectionOffset = is64 ? reader.U64(40) : reader.U32(32);
	uint16 ownSize = reader.U16(is64 ? 52 : 40);
	uint16 programEntrySize = reader.U16(is64 ? 54 : 42);
	uint16 programCount = reader.U16(is64 ? 56 : 44);
	uint16 sectionEntrySize = reader.U16(is64 ? 58 : 46);
	uint16 sectionCount = reader.U16(is64 ? 60 : 48);

	// The header may claim to be longer than the standard one; the larger of the two sizes counts
	// as used.
	uint64 end = std::max<uint64>(headerSize, ownSize);
	uint64 largestAlign = 0;

	if (programCount > 0) {
		if (programEntrySize < (is64 ? 56 : 32))
			return B_BAD_DATA;
		uint64 tableSize = (uint64)programEntrySize * programCount;
		// Checking the range first also keeps the allocation below from exceeding the file size,
		// whatever the header claims.
		if (!fits(programOffset, tableSize, fileSize))
			return B_BAD_DATA;
		std::vector<uint8> table(tableSize);
		status = source.ReadAt(programOffset, table.data(), table.size());
		if (status != B_OK)
			return status;
		end = std::max(end, programOffset + tableSize);
		WordReader entries(table.data(), big);
		for (uint16 i = 0; i < programCount; i++) {
			uint64 at = (uint64)i * programEntrySize;
			if (entries.U32(at) == 0) // PT_NULL
				continue;
			uint64 offset = is64 ? entries.U64(at + 8) : entries.U32(at + 4);
			uint64 size = is64 ? entries.U64(at + 32) : entries.U32(at + 16);
			uint64 align = is64 ? entries.U64(at + 48) : entries.U32(at + 28);
			if (!fits(offset, size, fileSize))
				return B_BAD_DATA;
			end = std::max(end, offset + size);
			largestAlign = std::max(largestAlign, align);
		}
	}

	if (sectionCount > 0) {
		if (sectionEntrySize < (is64 ? 64 : 40))
			return B_BAD_DATA;
		uint64 tableSize = (uint64)sectionEntrySize * sectionCount;
		if (!fits(sectionOffset, tableSize, fileSize))
			return B_BAD_DATA;
		std::vector<uint8> table(tableSize);
		status = source.ReadAt(sectionOffset, table.data(), table.size());
		if (status != B_OK)
			return status;
		end = std::max(end, sectionOffset + tableSize);
		WordReader entries(table.data(), big);
		for (uint16 i = 0; i < sectionCount; i++) {
			uint64 at = (uint64)i * sectionEntrySize;
			uint32 type = entries.U32(at + 4);
			// A SHT_NOBITS section takes no room in the file, so its offset and size must neither
			// be checked against the file nor extend the image.
			if (type == 0 || type == 8) // SHT_NULL, SHT_NOBITS
				continue;
			uint64 offset = is64 ? entries.U64(at + 24) : entries.U32(at + 16);
			uint64 size = is64 ? entries.U64(at + 32) : entries.U32(at + 20);
			if (!fits(offset, size, fileSize))
				return B_BAD_DATA;
			end = std::max(end, offset + size);
		}
	}

	// Only ELF32 aligns the block to its segments; a 64-bit image aligns to
	// 8 whatever its segments ask for. An alignment that is not a power of
	// two, or so large that the padding alone could take gigabytes, is not
	// one a real executable has.
	if (!is64
		&& (largestAlign > kMaxElfAlignment
			|| (largestAlign > 1 && (largestAlign & (largestAlign - 1)) != 0)))
		return B_UNSUPPORTED;
	// With end 1000 and alignment 32, (1000 + 31) / 32 * 32 gives 1024; a 64-bit image ending at
	// 1001 has its base at 1008. The minimum of 32 also covers segments that ask for an alignment
	// of 0 or 1.
	uint64 align = is64 ? 8 : std::max<uint64>(32, largestAlign);
	uint64 base;
	if (!addChecked(end, align - 1, &base))
		return B_BAD_DATA;
	base = base / align * align;
	// Keeps the base far enough below the signed 64-bit limit that later offsets can be added to
	// it.
	if (base > (uint64)INT64_MAX / 2)
		return B_BAD_DATA;

	layout->container = ResourceContainer::kElf;
	layout->imageEnd = end;
	layout->base = base;
	// A file that ends inside the padding, or right at the base, has no block yet; the base then
	// tells where a new one would go.
	layout->hasBlock = base < fileSize;
	layout->nativeBigEndian = big;
	return B_OK;
}

// PEF headers are big-endian, so no byte order needs detecting. The image ends after the furthest
// section's packed data, and the block follows without padding.
status_t locatePef(ResourceSource& source, uint64 fileSize, ResourceLayout* layout)
{
	const uint64 kHeaderSize = 40;
	const uint64 kSectionHeaderSize = 28;
	if (fileSize < kHeaderSize)
		return B_BAD_DATA;
	uint8 header[kHeaderSize];
	status_t status = source.ReadAt(0, header, sizeof(header));
	if (status != B_OK)
		return status;
	uint16 count = ReadBig16(header + 32);
	// The section headers count as part of the image even when there are no sections. A 16-bit
	// count times 28 cannot overflow here.
	uint64 base = kHeaderSize + kSectionHeaderSize * count;
	if (base > fileSize)
		return B_BAD_DATA;
	std::vector<uint8> sections(kSectionHeaderSize * count);
	if (count > 0) {
		status = source.ReadAt(kHeaderSize, sections.data(), sections.size());
		if (status != B_OK)
			return status;
	}
	for (uint16 i = 0; i < count; i++) {
		const uint8* section = sections.data() + kSectionHeaderSize * i;
		uint64 packedSize = ReadBig32(section + 16);
		uint64 offset = ReadBig32(section + 20);
		if (!fits(offset, packedSize, fileSize))
			return B_BAD_DATA;
		base = std::max(base, offset + packedSize);
	}
	layout->container = ResourceContainer::kPef;
	layout->imageEnd = base;
	layout->base = base;
	layout->hasBlock = base < fileSize;
	layout->nativeBigEndian = true;
	return B_OK;
}

// An index entry with two marks kept while parsing: inFile says that its data range lies inside
// the block, and named that an info record has already claimed it.
struct Slot {
	uint32 offset;
	uint32 size;
	bool inFile;
	bool named;
};

} // namespace

// Adds big-endian words modulo 2^32, whatever byte order the block itself has. One to three bytes
// left over are added as a shorter number, not padded to a full word: 01 02 03 04 05 06 gives
// 0x01020304 + 0x0506 = 0x0102080A.
uint32 resource_checksum(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4)
		sum += ReadBig32(bytes + i);
	uint32 rest = 0;
	for (; i < length; i++)
		rest = rest << 8 | bytes[i];
	return sum + rest;
}

status_t locate_resource_block(ResourceSource& source, uint64 fileSize, ResourceLayout* layout)
{
	*layout = ResourceLayout();
	if (fileSize == 0) {
		layout->container = ResourceContainer::kEmpty;
		return B_OK;
	}

	// A file shorter than eight bytes fills only part of this, so each comparison below first
	// checks that enough bytes were read.
	uint8 head[8] = {};
	size_t headSize = (size_t)std::min<uint64>(sizeof(head), fileSize);
	status_t status = source.ReadAt(0, head, headSize);
	if (status != B_OK)
		return status;

	// The four-byte form has to be tested before the bare "RS" below, which would match it too and
	// report an unknown container.
	if (headSize >= 4 && memcmp(head, "RS\0\0", 4) == 0) {
		layout->container = ResourceContainer::kPlainX86;
		layout->imageEnd = layout->base = 4;
		layout->hasBlock = true;
		return B_OK;
	}
	if (headSize >= 2 && memcmp(head, "RS", 2) == 0)
		return B_OK; // an "RS" file of another kind: no resources we know of
	if (headSize >= 8 && memcmp(head, "Joy!resf", 8) == 0) {
		layout->container = ResourceContainer::kPlainPowerPC;
		layout->imageEnd = layout->base = 0x28;
		layout->hasBlock = true;
		layout->nativeBigEndian = true;
		// The base lies behind a fixed header of 0x28 bytes, so a shorter file is truncated.
		return fileSize >= 0x28 ? B_OK : B_BAD_DATA;
	}
	if (headSize >= 8 && memcmp(head, "Joy!peff", 8) == 0)
		return locatePef(source, fileSize, layout);
	if (headSize >= 4
		&& memcmp(head,
			   "\x7F"
			   "ELF",
			   4)
			== 0)
		return locateElf(source, fileSize, layout);
	return B_OK;
}

// Works in three steps: checks the header and the index, lets the info records claim slots, then
// collects the claimed slots in index order. *bigEndian is set only on success, and items is empty
// after a failure.
status_t parse_resource_block(ResourceSource& source, uint64 base, uint64 length, bool* bigEndian,
	std::vector<ResourceItem>* items)
{
	items->clear();
	if (length < kIndexEntriesOffset)
		return B_BAD_DATA;

	uint8 head[kIndexEntriesOffset];
	status_t status = source.ReadAt(base, head, sizeof(head));
	if (status != B_OK)
		return status;
	bool big;
	// The magic itself tells the byte order: 00 10 4F 44 is a little-endian block, 44 4F 10 00 a
	// big-endian one.
	if (ReadLittle32(head) == kBlockMagic)
		big = false;
	else if (ReadBig32(head) == kBlockMagic)
		big = true;
	else
		return B_BAD_DATA;
	WordReader reader(head, big);

	// The resource count at offset 4 is not trusted: real files disagree
	// with their own index.
	uint64 indexSize = reader.U32(kIndexHeaderSizeWord);
	// Several words state the same layout and have to agree. With one index unit, the size is
	// 0x600 and both the header word at 12 and the unused section's offset must be 0x44 + 0x600 =
	// 0x644.
	if (reader.U32(8) != kIndexSectionOffset
		|| reader.U32(kIndexSectionOffset) != kIndexSectionOffset || indexSize == 0
		|| indexSize % kIndexSectionUnit != 0 || reader.U32(12) != kIndexSectionOffset + indexSize
		|| reader.U32(kUnusedOffsetWord) != kIndexSectionOffset + indexSize
		|| reader.U32(kUnusedSizeWord) != kUnusedSectionSize)
		return B_BAD_DATA;
	// Both sums are made in 64 bits from 32-bit words, so a huge stored size cannot wrap around
	// and pass the length check.
	uint64 indexEnd = kIndexSectionOffset + indexSize;
	if (indexEnd > length)
		return B_BAD_DATA;
	uint64 tableOffset = reader.U32(kTableOffsetWord);
	uint64 tableSize = reader.U32(kTableSizeWord);
	// The table must at least hold its trailer, or the subtraction that yields tableEnd would
	// wrap.
	if (tableSize < kTrailerSize || !fits(tableOffset, tableSize, length))
		return B_BAD_DATA;

	// Only the index and the info table are read; the data stays in the
	// file until someone asks for it, so slots that share bytes cost nothing.
	std::vector<uint8> index(indexEnd);
	status = source.ReadAt(base, index.data(), index.size());
	if (status != B_OK)
		return status;
	std::vector<uint8> table(tableSize);
	status = source.ReadAt(base + tableOffset, table.data(), table.size());
	if (status != B_OK)
		return status;
	WordReader indexReader(index.data(), big);
	WordReader tableReader(table.data(), big);

	// Slots run up to the first one that holds the filler pattern. A slot
	// whose data lies outside the file is kept aside: it is harmless unless
	// the info table names it.
	std::vector<Slot> slots;
	for (uint64 at = kIndexEntriesOffset; at + kIndexEntrySize <= indexEnd; at += kIndexEntrySize) {
		uint32 offset = indexReader.U32(at);
		uint32 size = indexReader.U32(at + 4);
		// At an entry boundary the filler reads as offset 0 and size 0xFFFFFFFF. An index that is
		// exactly full has no such entry and ends at indexEnd instead.
		if (offset == fillerAt(at) && size == fillerAt(at + 4))
			break;
		slots.push_back(Slot{offset, size, fits(offset, size, length), false});
	}

	// The trailer is the checksum followed by a terminator word; records may use only the bytes
	// before it.
	uint64 tableEnd = tableSize - kTrailerSize;
	uint32 storedChecksum = tableReader.U32(tableEnd);
	uint32 terminator = tableReader.U32(tableEnd + 4);
	// The checksum is compared only when the terminator is zero. With any other terminator the
	// stored value is ignored.
	if (terminator == 0 && storedChecksum != resource_checksum(table.data(), tableEnd))
		return B_BAD_DATA;

	// Records come in info-table order but are filed under their slot, which gives the result the
	// order of the index.
	std::vector<ResourceItem> bySlot(slots.size());
	const uint8* bytes = table.data();
	uint64 at = 0;
	while (at < tableEnd) {
		if (at + kSeparatorSize <= tableEnd && isSeparator(bytes + at)) {
			// The end of an empty table, or a type without records.
			at += kSeparatorSize;
			continue;
		}
		if (at + 4 > tableEnd)
			return B_BAD_DATA;
		type_code type = tableReader.U32(at);
		at += 4;
		// Reads the records of one type until a separator. The separator is looked for before each
		// record, and running out of table without finding one is an error.
		while (true) {
			if (at + kSeparatorSize <= tableEnd && isSeparator(bytes + at)) {
				at += kSeparatorSize;
				break;
			}
			if (at + kRecordHeaderSize > tableEnd)
				return B_BAD_DATA;
			int32 id = (int32)tableReader.U32(at);
			uint32 slotIndex = tableReader.U32(at + 4);
			uint16 nameSize = tableReader.U16(at + 8);
			at += kRecordHeaderSize;
			// The name length comes from the file, so it is checked before the name is touched.
			if (at + nameSize > tableEnd)
				return B_BAD_DATA;
			const char* name = (const char*)bytes + at;
			at += nameSize;

			// Slot numbers start at 1. A record that names no known slot is dropped, and since at
			// has already moved past its name, reading goes on with the next record.
			if (slotIndex == 0 || slotIndex > slots.size())
				continue;
			Slot& slot = slots[slotIndex - 1];
			// Two records may not claim the same slot, though two slots may cover the same bytes.
			if (slot.named || !slot.inFile)
				return B_BAD_DATA;
			slot.named = true;
			ResourceItem& item = bySlot[slotIndex - 1];
			item.type = type;
			item.id = id;
			// A name without its NUL is taken as it stands.
			item.name.assign(name, strnlen(name, nameSize));
			item.offset = base + slot.offset;
			item.size = slot.size;
		}
	}

	std::vector<std::pair<type_code, int32>> keys;
	for (size_t i = 0; i < slots.size(); i++) {
		// A slot that no record claimed has no type or id, so it is left out of the result.
		if (!slots[i].named)
			continue;
		keys.emplace_back(bySlot[i].type, bySlot[i].id);
		items->push_back(std::move(bySlot[i]));
	}
	// Sorting brings equal (type, id) pairs together, so comparing neighbours finds any duplicate.
	// Such a block is refused as a whole, because a lookup by type and id could not tell the two
	// apart.
	std::sort(keys.begin(), keys.end());
	if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
		items->clear();
		return B_BAD_DATA;
	}
	*bigEndian = big;
	return B_OK;
}

// Computes all sizes first, since the head has to state where the info table starts, and then
// writes the head and the table. Only neighbouring items of one type share a group: items of types
// A, B, A produce three groups, which the parser accepts.
status_t plan_resource_block(
	const std::vector<ResourceItem>& items, bool bigEndian, ResourceBlockPlan* plan)
{
	uint64 count = items.size();
	// Rounds up to whole units: 117 items need 132 + 1404 = 1536 bytes, exactly one unit, while
	// 118 need 1548 and get 3072.
	uint64 indexSize = (kIndexHeaderSize + kIndexEntrySize * count + kIndexSectionUnit - 1)
		/ kIndexSectionUnit * kIndexSectionUnit;
	uint64 dataStart = kIndexSectionOffset + indexSize + kUnusedSectionSize;
	uint64 dataSize = 0;
	// Starts with what even an empty table has, the closing separator and the trailer, 16 bytes in
	// all.
	uint64 tableSize = kTrailerSize + kSeparatorSize;
	for (size_t i = 0; i < items.size(); i++) {
		const ResourceItem& item = items[i];
		// The stored length includes the NUL and has to fit 16 bits, so 65534 bytes is the longest
		// name. An embedded NUL would cut the name short when it is parsed again.
		if (item.name.size() >= UINT16_MAX || item.name.find('\0') != std::string::npos
			|| item.size > UINT32_MAX)
			return B_BAD_VALUE;
		dataSize += item.size;
		// Each type after the first also costs the separator before it. Two unnamed items of
		// different types give 16 + 4 + 10 + 12 + 10 = 52 bytes, which must match what is written
		// below.
		if (i == 0 || item.type != items[i - 1].type)
			tableSize += 4 + (i == 0 ? 0 : kSeparatorSize);
		tableSize += kRecordHeaderSize + (item.name.empty() ? 0 : item.name.size() + 1);
	}
	// Bounds the end of the whole block, which is what lets the offsets and sizes below be cast to
	// 32 bits without loss.
	if (dataStart + dataSize + tableSize > UINT32_MAX)
		return B_BAD_VALUE;
	uint32 tableOffset = (uint32)(dataStart + dataSize);

	std::vector<uint8>& head = plan->head;
	head.clear();
	head.reserve(dataStart);
	BlockWriter out(head, bigEndian);
	out.PutU32(kBlockMagic);
	out.PutU32((uint32)count);
	out.PutU32(kIndexSectionOffset);
	out.PutU32((uint32)(kIndexSectionOffset + indexSize));
	// The rest of the block header is zero, unlike the gaps in the index section, which hold
	// filler.
	head.resize(kIndexSectionOffset, 0);

	out.PutU32(kIndexSectionOffset);
	out.PutU32((uint32)indexSize);
	out.PutFillerUntil(kUnusedOffsetWord);
	out.PutU32((uint32)(kIndexSectionOffset + indexSize));
	out.PutU32(kUnusedSectionSize);
	out.PutFillerUntil(kTableOffsetWord);
	out.PutU32(tableOffset);
	out.PutU32((uint32)tableSize);
	out.PutFillerUntil(kIndexEntriesOffset);

	// Entries are in item order and their data is back to back, so the caller has to write the
	// data in that same order. An empty item gets the offset at which the next one starts.
	uint64 dataOffset = dataStart;
	for (const ResourceItem& item : items) {
		out.PutU32((uint32)dataOffset);
		out.PutU32((uint32)item.size);
		out.PutU32(0);
		dataOffset += item.size;
	}
	// The filler after the last entry is what stops the parser from reading unused room as slots.
	// The next call fills the unused section with the same pattern.
	out.PutFillerUntil(kIndexSectionOffset + indexSize);
	out.PutFillerUntil(dataStart);

	std::vector<uint8>& table = plan->table;
	table.clear();
	table.reserve(tableSize);
	BlockWriter info(table, bigEndian);
	for (size_t i = 0; i < items.size(); i++) {
		const ResourceItem& item = items[i];
		if (i == 0 || item.type != items[i - 1].type) {
			if (i > 0)
				info.PutSeparator();
			info.PutU32(item.type);
		}
		info.PutU32((uint32)item.id);
		// Index entries were written in item order, so item i is slot i + 1, counted from 1 as the
		// parser expects.
		info.PutU32((uint32)(i + 1));
		if (item.name.empty()) {
			info.PutU16(0);
		} else {
			info.PutU16((uint16)(item.name.size() + 1));
			info.PutBytes(item.name.c_str(), item.name.size() + 1);
		}
	}
	// Closes the last group, or stands alone in a table without items.
	info.PutSeparator();
	// The sum is taken before its own word is appended, so it covers the groups and separators but
	// not the trailer.
	info.PutU32(resource_checksum(table.data(), table.size()));
	// The zero terminator makes the parser check the checksum.
	info.PutU32(0);
	plan->dataSize = dataSize;
	return B_OK;
}

} // namespace BPrivate
