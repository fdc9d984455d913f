/*
 * Resource files are built and read back here. BuildBlock turns a list of TestResource into block
 * bytes and notes where the parts landed, BuildFile puts the block behind an ELF, PEF or plain
 * image, and WriteBytes stores the result. ReadResources goes the other way, through BResources
 * into TestResource values that gtest can compare and print. Offsets in a BuiltBlock count from
 * the block's start, so an edit in a finished file must add the base from BuiltFile. After an edit
 * inside the info table, FixChecksum has to run to keep the table's sum valid.
 */
#ifndef STORAGE_TEST_SUPPORT_H
#define STORAGE_TEST_SUPPORT_H

// Temporary folders, whole-file helpers, and a builder of resource files
// written from the format's description, independent of the kit's writer,
// so that tests can make valid files and then damage them at known offsets.

#include <File.h>
#include <Resources.h>
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace storage_test {

typedef std::vector<uint8> Bytes;

// Owns one folder for its lifetime. When the folder cannot be made, fPath stays empty, which
// Valid() reports and the destructor takes as nothing to remove.
class TempDir {
public:
	TempDir()
	{
		const char* root = getenv("TMPDIR");
		std::string pattern = std::string(root != nullptr ? root : "/tmp") + "/storage-test-XXXXXX";
		// mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
		// NUL.
		std::vector<char> name(pattern.begin(), pattern.end());
		name.push_back('\0');
		if (mkdtemp(name.data()) != nullptr)
			fPath = name.data();
	}

	~TempDir()
	{
		if (!fPath.empty()) {
			// FTW_DEPTH visits a folder's contents before the folder, so remove() finds it empty.
			// FTW_PHYS keeps the walk from following symbolic links, so a link to something
			// outside is removed and its target stays.
			nftw(
				fPath.c_str(),
				[](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
				16, FTW_DEPTH | FTW_PHYS);
		}
	}

	// A copy would hold the same path, and the first of the two to go would delete the folder
	// under the other.
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	bool Valid() const { return !fPath.empty(); }
	const std::string& Path() const { return fPath; }
	std::string Path(const std::string& leaf) const { return fPath + "/" + leaf; }

private:
	std::string fPath;
};

// The names in the folder at path, sorted, without "." and ".."; none when
// it cannot be read.
inline std::vector<std::string> FolderEntries(const std::string& path)
{
	std::vector<std::string> names;
	if (DIR* folder = opendir(path.c_str())) {
		while (dirent* entry = readdir(folder)) {
			std::string name = entry->d_name;
			// Other names that start with a dot are kept, so hidden temporaries left by a writer
			// show up in the tests' comparisons.
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(folder);
	}
	std::sort(names.begin(), names.end());
	return names;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes ReadBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

inline Bytes ToBytes(const std::string& text)
{
	return Bytes(text.begin(), text.end());
}

// Writes over existing bytes or grows the vector with zeros to fit, so passing bytes.size() as the
// position appends. The value 0x11223344 becomes 11 22 33 44 when big is set and 44 33 22 11
// otherwise.
inline void Put32(Bytes& bytes, size_t at, uint32 value, bool big)
{
	if (bytes.size() < at + 4)
		bytes.resize(at + 4, 0);
	for (int i = 0; i < 4; i++)
		bytes[at + i] = (uint8)(value >> (big ? 24 - 8 * i : 8 * i));
}

inline void Put16(Bytes& bytes, size_t at, uint16 value, bool big)
{
	if (bytes.size() < at + 2)
		bytes.resize(at + 2, 0);
	bytes[at] = (uint8)(big ? value >> 8 : value);
	bytes[at + 1] = (uint8)(big ? value : value >> 8);
}

inline void Put64(Bytes& bytes, size_t at, uint64 value, bool big)
{
	// The high half comes first in big-endian order and second in little-endian order; Put32 then
	// orders the bytes within each half.
	Put32(bytes, at + (big ? 0 : 4), (uint32)(value >> 32), big);
	Put32(bytes, at + (big ? 4 : 0), (uint32)value, big);
}

inline uint32 Get32(const Bytes& bytes, size_t at, bool big)
{
	uint32 value = 0;
	// at() throws on a position past the end, so a wrong offset in a test ends in an exception and
	// not in a stray read.
	for (int i = 0; i < 4; i++)
		value |= (uint32)bytes.at(at + i) << (big ? 24 - 8 * i : 8 * i);
	return value;
}

inline uint16 Get16(const Bytes& bytes, size_t at, bool big)
{
	return big ? (uint16)(bytes.at(at) << 8 | bytes.at(at + 1))
			   : (uint16)(bytes.at(at + 1) << 8 | bytes.at(at));
}

// Sum of big-endian 4-byte groups; a short last group counts right-aligned.
inline uint32 TableChecksum(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4)
		sum += (uint32)bytes[i] << 24 | (uint32)bytes[i + 1] << 16 | (uint32)bytes[i + 2] << 8
			| bytes[i + 3];
	uint32 rest = 0;
	for (; i < length; i++)
		rest = rest << 8 | bytes[i];
	return sum + rest;
}

// The pattern depends on the offset within the block, not on where filling began: 0x44 is word 17,
// and 17 % 3 = 2 picks the zero.
inline uint32 Filler(size_t offset)
{
	static const uint32 kPattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
	return kPattern[(offset / 4) % 3];
}

// These positions count from the start of the block. The entries begin 132 bytes into the index,
// which itself starts at 0x44.
const size_t kIndexEntries = 0xC8;
const size_t kTableOffsetWord = 0xBC;
const size_t kTableSizeWord = 0xC0;

struct TestResource {
	type_code type;
	int32 id;
	std::string name;
	std::string data;
};

struct BlockOptions {
	bool bigEndian = false;
	bool nameNul = true;            // false: name sizes leave the NUL out
	bool deadSlot = false;          // an extra first slot that no record names
	bool reverseTable = false;      // records in the opposite order of the slots
	bool dataAfterTable = false;    // the info table sits before the data
	// Because 0xFFFFFFFF stands for the default, that count itself cannot be asked for here; a
	// test has to write it into the built bytes.
	uint32 countField = 0xFFFFFFFF; // the header's count; the default is N
};

struct BuiltBlock {
	Bytes bytes;
	bool bigEndian = false;
	size_t tableOffset = 0;
	// Includes the checksum and the zero word that end the table.
	size_t tableSize = 0;
	// This list and the two below follow the order of the resources passed in, also when
	// reverseTable is set. A dead slot has no entry here.
	std::vector<size_t> slotOffsets;   // position of each named slot's entry
	std::vector<size_t> recordOffsets; // position of each resource's record
	std::vector<size_t> dataOffsets;
};

inline BuiltBlock BuildBlock(
	const std::vector<TestResource>& resources, const BlockOptions& options = BlockOptions())
{
	const bool big = options.bigEndian;
	BuiltBlock built;
	built.bigEndian = big;
	size_t slots = resources.size() + (options.deadSlot ? 1 : 0);
	// Rounds the 132 bytes before the entries plus 12 per slot up to a multiple of 0x600. Up to
	// 117 slots fit in 0x600 (132 + 1404 = 1536); one more makes it 0xC00.
	size_t indexSize = (132 + 12 * slots + 0x5FF) / 0x600 * 0x600;
	size_t unusedStart = 0x44 + indexSize;
	size_t afterUnused = unusedStart + 0x168;

	Bytes& out = built.bytes;
	out.assign(afterUnused, 0);
	Put32(out, 0, 0x444F1000, big);
	Put32(out, 4, options.countField == 0xFFFFFFFF ? (uint32)resources.size() : options.countField,
		big);
	Put32(out, 8, 0x44, big);
	Put32(out, 12, (uint32)(0x44 + indexSize), big);
	// The filler goes in first, and the index fields and slot entries are then written over it.
	// Filling later would wipe them out.
	for (size_t at = 0x44; at < afterUnused; at += 4)
		Put32(out, at, Filler(at), big);
	Put32(out, 0x44, 0x44, big);
	Put32(out, 0x48, (uint32)indexSize, big);
	Put32(out, 0x50, (uint32)unusedStart, big);
	Put32(out, 0x54, 0x168, big);

	// The info table, built apart first so its size is known.
	Bytes table;
	std::vector<size_t> recordInTable(resources.size());
	for (size_t n = 0; n < resources.size(); n++) {
		// n is the place in the table and i the resource. Slots follow i, so reversing the table
		// changes the record order but not which slot a record names.
		size_t i = options.reverseTable ? resources.size() - 1 - n : n;
		const TestResource& resource = resources[i];
		Put32(table, table.size(), resource.type, big);
		// The recorded position is that of the id, four bytes after the type code.
		recordInTable[i] = table.size();
		Put32(table, table.size(), (uint32)resource.id, big);
		// Slot numbers start at 1, and a dead slot takes number 1, so the first resource then
		// names slot 2.
		Put32(table, table.size(), (uint32)(i + 1 + (options.deadSlot ? 1 : 0)), big);
		// An empty name has size 0 and no NUL in either mode. "abc" has size 4 with its NUL and 3
		// without.
		size_t nameSize =
			resource.name.empty() ? 0 : resource.name.size() + (options.nameNul ? 1 : 0);
		Put16(table, table.size(), (uint16)nameSize, big);
		size_t nameBytes = std::min(nameSize, resource.name.size());
		table.insert(table.end(), resource.name.begin(), resource.name.begin() + nameBytes);
		if (nameSize > resource.name.size())
			table.push_back(0);
		table.insert(table.end(), 8, 0xFF);
	}
	// With no resources the loop adds no end marker, so one is added here. The table is then 16
	// bytes: the marker, the checksum and the zero word.
	if (resources.empty())
		table.insert(table.end(), 8, 0xFF);
	// The sum must be taken before the last two words are appended, as it covers only what
	// precedes them.
	uint32 checksum = TableChecksum(table.data(), table.size());
	Put32(table, table.size(), checksum, big);
	Put32(table, table.size(), 0, big);

	size_t dataSize = 0;
	for (const TestResource& resource : resources)
		dataSize += resource.data.size();
	// The table's size is final by now, so either order of data and table can be laid out without
	// a gap.
	size_t dataStart = options.dataAfterTable ? afterUnused + table.size() : afterUnused;
	built.tableOffset = options.dataAfterTable ? afterUnused : afterUnused + dataSize;
	built.tableSize = table.size();

	size_t slot = kIndexEntries;
	if (options.deadSlot) {
		Put32(out, slot, (uint32)dataStart, big);
		Put32(out, slot + 4, 0, big);
		Put32(out, slot + 8, 0, big);
		slot += 12;
	}
	size_t end =
		std::max(built.tableOffset, dataStart) + (options.dataAfterTable ? dataSize : table.size());
	// The copies below write through raw pointers and do not grow the vector, so it must have its
	// full length first.
	out.resize(end, 0);
	size_t at = dataStart;
	for (size_t i = 0; i < resources.size(); i++) {
		const TestResource& resource = resources[i];
		Put32(out, slot, (uint32)at, big);
		Put32(out, slot + 4, (uint32)resource.data.size(), big);
		Put32(out, slot + 8, 0, big);
		built.slotOffsets.push_back(slot);
		built.dataOffsets.push_back(at);
		memcpy(out.data() + at, resource.data.data(), resource.data.size());
		at += resource.data.size();
		slot += 12;
	}
	memcpy(out.data() + built.tableOffset, table.data(), table.size());
	for (size_t i = 0; i < resources.size(); i++)
		built.recordOffsets.push_back(built.tableOffset + recordInTable[i]);
	Put32(out, kTableOffsetWord, (uint32)built.tableOffset, big);
	Put32(out, kTableSizeWord, (uint32)built.tableSize, big);
	return built;
}

// Recomputes the checksum of the block at base after a test changed the
// table on purpose.
inline void FixChecksum(Bytes& file, size_t base, bool big)
{
	size_t offset = base + Get32(file, base + kTableOffsetWord, big);
	size_t size = Get32(file, base + kTableSizeWord, big);
	// The checksum sits 8 bytes before the table's end and covers what lies before it. The offset
	// and size words must still be right and the size at least 8.
	Put32(file, offset + size - 8, TableChecksum(file.data() + offset, size - 8), big);
}

enum class Container { kPlainX86, kPlainPowerPC, kElf32, kElf64, kElf32Big, kPef };

inline const char* ContainerName(Container container)
{
	switch (container) {
		case Container::kPlainX86:
			return "plain x86";
		case Container::kPlainPowerPC:
			return "plain PowerPC";
		case Container::kElf32:
			return "ELF32";
		case Container::kElf64:
			return "ELF64";
		case Container::kElf32Big:
			return "big-endian ELF32";
		case Container::kPef:
			return "PEF";
	}
	return "?";
}

struct BuiltFile {
	Bytes bytes;
	size_t imageEnd = 0; // bytes the container owns
	size_t base = 0;     // where the block starts
};

inline void FillImage(Bytes& bytes, size_t from, size_t to)
{
	// The value follows from the position and repeats only after 256 bytes, so image bytes that
	// moved by a few places no longer match.
	for (size_t i = from; i < to; i++)
		bytes[i] = (uint8)(i * 7 + 3);
}

// A small executable: a loadable segment, a program header the format
// ignores (PT_NULL, pointing far away), a section table with a section
// that ends the image and a NOBITS section that must not count.
inline BuiltFile BuildElf(bool is64, bool big)
{
	const size_t headerSize = is64 ? 64 : 52;
	const size_t programEntry = is64 ? 56 : 32;
	const size_t sectionEntry = is64 ? 64 : 40;
	const size_t segmentEnd = 0x900;
	const size_t sectionTable = segmentEnd;
	const size_t lastSection = 0xA80;
	const size_t lastSectionSize = 0x123;

	// Both classes share one layout: the segment ends at 0x900, where the section table starts,
	// and the last section ends at 0xA80 + 0x123 = 0xBA3. Even three 64-byte entries stop at
	// 0x9C0, short of that section.
	BuiltFile file;
	Bytes& b = file.bytes;
	file.imageEnd = lastSection + lastSectionSize;
	b.assign(file.imageEnd, 0);
	// The headers and the section table are left out of the filling, so fields not set below stay
	// zero, including the whole first section entry.
	FillImage(b, headerSize + 2 * programEntry, segmentEnd);
	FillImage(b, sectionTable + 3 * sectionEntry, file.imageEnd);
	// The literal is split because E is a hex digit: written together, \x7FE would be read as a
	// single escape.
	memcpy(b.data(),
		"\x7F"
		"ELF",
		4);
	b[4] = is64 ? 2 : 1;
	b[5] = big ? 2 : 1;
	b[6] = 1;
	Put16(b, 16, 2, big);
	Put16(b, 18, is64 ? 62 : 3, big);
	Put32(b, 20, 1, big);
	if (is64) {
		Put64(b, 32, headerSize, big);
		Put64(b, 40, sectionTable, big);
	} else {
		Put32(b, 28, (uint32)headerSize, big);
		Put32(b, 32, (uint32)sectionTable, big);
	}
	size_t sizes = is64 ? 52 : 40;
	Put16(b, sizes, (uint16)headerSize, big);
	Put16(b, sizes + 2, (uint16)programEntry, big);
	Put16(b, sizes + 4, 2, big);
	Put16(b, sizes + 6, (uint16)sectionEntry, big);
	Put16(b, sizes + 8, 3, big);

	size_t load = headerSize;
	size_t ignored = headerSize + programEntry;
	Put32(b, load, 1, big);    // PT_LOAD
	Put32(b, ignored, 0, big); // PT_NULL
	if (is64) {
		Put64(b, load + 8, 0, big);
		Put64(b, load + 32, segmentEnd, big);
		Put64(b, load + 48, 0x1000, big);
		Put64(b, ignored + 8, 0x7FFFFFF0, big);
		Put64(b, ignored + 32, 0x100, big);
	} else {
		Put32(b, load + 4, 0, big);
		Put32(b, load + 16, (uint32)segmentEnd, big);
		Put32(b, load + 28, 0x1000, big);
		Put32(b, ignored + 4, 0x7FFFFFF0, big);
		Put32(b, ignored + 16, 0x100, big);
	}

	size_t progbits = sectionTable + sectionEntry;
	size_t nobits = sectionTable + 2 * sectionEntry;
	Put32(b, progbits + 4, 1, big);
	Put32(b, nobits + 4, 8, big);
	if (is64) {
		Put64(b, progbits + 24, lastSection, big);
		Put64(b, progbits + 32, lastSectionSize, big);
		// This section starts at the image's end and claims 1 MiB. A reader that counted it would
		// put the end at 0x100BA3.
		Put64(b, nobits + 24, file.imageEnd, big);
		Put64(b, nobits + 32, 0x100000, big);
	} else {
		Put32(b, progbits + 16, (uint32)lastSection, big);
		Put32(b, progbits + 20, (uint32)lastSectionSize, big);
		Put32(b, nobits + 16, (uint32)file.imageEnd, big);
		Put32(b, nobits + 20, 0x100000, big);
	}
	// The block starts at the image end rounded up: to 8 bytes for ELF64, giving 0xBA8, and to the
	// segment alignment of 0x1000 for ELF32. The ELF32 value is fixed, so it does not follow a
	// test that changes the alignment.
	file.base = is64 ? (file.imageEnd + 7) / 8 * 8 : 0x1000;
	return file;
}

inline BuiltFile BuildPef()
{
	BuiltFile file;
	Bytes& b = file.bytes;
	// Two sections; the first listed ends last, so the base comes from it.
	file.imageEnd = file.base = 0x150;
	b.assign(file.imageEnd, 0);
	FillImage(b, 96, file.imageEnd);
	memcpy(b.data(), "Joy!peffpwpc", 12);
	Put32(b, 12, 1, true);
	Put16(b, 32, 2, true);
	// The section headers are 28 bytes each, at 40 and 68, so contents start at 96. The first
	// section ends at 0x100 + 0x50 = 0x150, the second at 0x60 + 0x30 = 0x90.
	Put32(b, 40 + 16, 0x50, true);
	Put32(b, 40 + 20, 0x100, true);
	Put32(b, 68 + 16, 0x30, true);
	Put32(b, 68 + 20, 0x60, true);
	return file;
}

// The image of a container without its block (the block goes at base).
inline BuiltFile BuildImage(Container container)
{
	BuiltFile file;
	switch (container) {
		case Container::kPlainX86:
			file.bytes = Bytes{'R', 'S', 0, 0};
			file.imageEnd = file.base = 4;
			return file;
		case Container::kPlainPowerPC:
			file.bytes = ToBytes("Joy!resf");
			// The resize has to precede FillImage, which writes by index and does not grow the
			// vector.
			file.bytes.resize(0x28);
			FillImage(file.bytes, 8, 0x28);
			file.imageEnd = file.base = 0x28;
			return file;
		case Container::kElf32:
			return BuildElf(false, false);
		case Container::kElf64:
			return BuildElf(true, false);
		case Container::kElf32Big:
			return BuildElf(false, true);
		case Container::kPef:
			return BuildPef();
	}
	return file;
}

inline BuiltFile BuildFile(Container container, const Bytes& block)
{
	BuiltFile file = BuildImage(container);
	// Zeros fill the gap between image and block, 0x45D bytes for ELF32 and none where imageEnd
	// equals base. The block is added as it is, so its byte order is the caller's choice in
	// BlockOptions.
	file.bytes.resize(file.base, 0);
	file.bytes.insert(file.bytes.end(), block.begin(), block.end());
	return file;
}

// What a BResources lists, with each resource's bytes.
inline std::vector<TestResource> ListResources(BResources& resources)
{
	std::vector<TestResource> listed;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		size_t found = 0;
		void* data = resources.FindResource(type, id, &found);
		EXPECT_NE(data, nullptr);
		EXPECT_EQ(found, size);
		listed.push_back(TestResource{type, id, name, std::string((const char*)data, found)});
		// FindResource hands out memory that the caller must free; the string above already holds
		// its own copy.
		free(data);
	}
	// The loop stops at the first index that gives no info, so this catches a listing that ended
	// too early.
	EXPECT_EQ((int32)listed.size(), resources.CountResources());
	return listed;
}

// Reads the resources of path through a read-only BFile.
inline status_t ReadResources(const std::string& path, std::vector<TestResource>* listed)
{
	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	BResources resources;
	status_t status = resources.SetTo(&file);
	if (status == B_OK)
		*listed = ListResources(resources);
	return status;
}

inline bool operator==(const TestResource& a, const TestResource& b)
{
	return a.type == b.type && a.id == b.id && a.name == b.name && a.data == b.data;
}

// gtest prints values with this when a comparison fails. It shows the data's length and not its
// bytes, as in 'pent' 0 "" (552 bytes), with the type's high byte first.
inline std::ostream& operator<<(std::ostream& out, const TestResource& resource)
{
	char type[5] = {(char)(resource.type >> 24), (char)(resource.type >> 16),
		(char)(resource.type >> 8), (char)resource.type, 0};
	return out << "'" << type << "' " << resource.id << " \"" << resource.name << "\" ("
			   << resource.data.size() << " bytes)";
}

} // namespace storage_test

#endif // STORAGE_TEST_SUPPORT_H
