// Reading and writing resource blocks in every container and byte order,
// and refusing damaged files without touching them.

#include "StorageTestSupport.h"

#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace storage_test;

namespace {

// Since 31 is odd, the bytes run through a full cycle of 256 values before repeating; with seed 1
// the string starts 1, 32, 63. Small seeds that differ give a different byte at each position, so
// a 300-byte block from seed 9 cannot be mistaken for the start of the one from seed 1.
std::string pattern(size_t size, int seed)
{
	std::string data(size, '\0');
	for (size_t i = 0; i < size; i++)
		data[i] = (char)(i * 31 + seed);
	return data;
}

// Keep the order of this list: the tests below pick entries by position, and the entry at index i
// sits in slot i + 1 of a built block. The entries cover a shared type with two ids, a negative
// id, missing names and a resource with a name but no bytes, giving sizes 23, 552, 15, 1, 1024 and
// 0.
std::vector<TestResource> sampleResources()
{
	// The lengths are given because a std::string made from the literal alone would stop at the
	// first NUL and lose it: the 23 is 22 characters plus the NUL.
	return {
		{'MIMS', 1, "BEOS:APP_SIG", std::string("application/x-vnd.test\0", 23)},
		{'pent', 0, "", pattern(552, 1)},
		{'strs', 27, "", std::string("Exchange rates\0", 15)},
		{'strs', -5, "negative id", "x"},
		{'ICON', 101, "BEOS:L:STD_ICON", pattern(1024, 2)},
		{'ZERO', 3, "empty", ""},
	};
}

class FormatTest : public testing::Test {
protected:
	// A fatal failure in SetUp makes gtest skip the test body, so no test runs against a folder
	// that could not be made.
	void SetUp() override { ASSERT_TRUE(fDir.Valid()); }

	// Calls that keep the default leaf share one path, so a loop has to finish with a row's file
	// before it writes the next.
	std::string Write(const Bytes& bytes, const char* leaf = "file")
	{
		std::string path = fDir.Path(leaf);
		WriteBytes(path, bytes);
		return path;
	}

	// gtest builds a new fixture object for each test, so files are shared between the rows of one
	// test but not between tests.
	TempDir fDir;
};

// Every container in both byte orders of its block.
class ContainerTest : public FormatTest,
					  public testing::WithParamInterface<std::tuple<Container, bool>> {};

// The edits take the three routes through the index: replacing in place, removing from the middle
// so later entries move up, and adding at the end. The result is then checked twice, through the
// reader and word by word in the raw bytes, because a reader and writer sharing the same mistake
// would still agree with each other.
TEST_P(ContainerTest, ReadsEditsAndWritesBackInItsOwnShape)
{
	auto [container, big] = GetParam();
	BlockOptions options;
	options.bigEndian = big;
	BuiltBlock block = BuildBlock(sampleResources(), options);
	BuiltFile original = BuildFile(container, block.bytes);
	std::string path = Write(original.bytes);

	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed, sampleResources());

	{
		// The resources object is declared after the file and so is destroyed before it, while the
		// file is still open. The scope ends before the bytes are read back, so the destructor has
		// had its chance to write too.
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		std::string replaced = pattern(300, 9);
		ASSERT_EQ(resources.AddResource('pent', 0, replaced.data(), replaced.size()), B_OK);
		ASSERT_EQ(resources.RemoveResource('strs', -5), B_OK);
		ASSERT_EQ(resources.AddResource('strs', 28, "Contact", 8, nullptr), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	std::vector<TestResource> expected = sampleResources();
	// Index 1 is the replaced 'pent' 0, which keeps its place; index 3 is the removed 'strs' -5.
	// Six entries remain after the new one is appended.
	expected[1].data = pattern(300, 9);
	expected.erase(expected.begin() + 3);
	expected.push_back({'strs', 28, "", std::string("Contact\0", 8)});
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed, expected);

	Bytes written = ReadBytes(path);
	// Stops here if the file is too short, since the raw reads below index into the bytes
	// directly.
	ASSERT_GT(written.size(), original.base + 0x7AC);
	EXPECT_TRUE(std::equal(
		original.bytes.begin(), original.bytes.begin() + original.imageEnd, written.begin()))
		<< "the image before the block changed";
	for (size_t i = original.imageEnd; i < original.base; i++)
		ASSERT_EQ(written[i], 0) << "padding at " << i;

	// The block keeps its byte order and is written in the canonical layout:
	// data from 0x7AC in slot order, the info table right after it, last.
	size_t base = original.base;
	EXPECT_EQ(Get32(written, base, big), 0x444F1000u);
	EXPECT_EQ(Get32(written, base + 4, big), expected.size());
	// The data is packed without gaps. With sizes 23, 300, 15, 1024, 0 and 8 the offsets run
	// 0x7AC, 0x7C3, 0x8EF, 0x8FE, 0xCFE, 0xCFE, and the table starts at 0xD06. The empty resource
	// takes a slot but no room, so its successor has the same offset.
	uint32 offset = 0x7AC;
	for (size_t i = 0; i < expected.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(Get32(written, base + kIndexEntries + 12 * i, big), offset);
		EXPECT_EQ(Get32(written, base + kIndexEntries + 12 * i + 4, big), expected[i].data.size());
		offset += expected[i].data.size();
	}
	EXPECT_EQ(Get32(written, base + kIndexEntries + 12 * expected.size() + 4, big), 0xFFFFFFFFu)
		<< "the slot after the last holds the filler";
	uint32 tableOffset = Get32(written, base + kTableOffsetWord, big);
	uint32 tableSize = Get32(written, base + kTableSizeWord, big);
	// After the loop the running offset is the end of the last resource's data, which is where the
	// table has to begin.
	EXPECT_EQ(tableOffset, offset);
	EXPECT_EQ(written.size(), base + tableOffset + tableSize);
	// The last eight bytes of the table are its trailer: a checksum over what comes before them,
	// then a zero word. The sum therefore covers tableSize - 8 bytes.
	EXPECT_EQ(Get32(written, base + tableOffset + tableSize - 8, big),
		TableChecksum(written.data() + base + tableOffset, tableSize - 8));
	EXPECT_EQ(Get32(written, base + tableOffset + tableSize - 4, big), 0u);
}

// Six containers times two byte orders give twelve cases, so a block's order is also tested
// against the container's own order, such as a big-endian block behind a little-endian ELF image.
INSTANTIATE_TEST_SUITE_P(AllShapes, ContainerTest,
	testing::Combine(
		testing::Values(Container::kPlainX86, Container::kPlainPowerPC, Container::kElf32,
			Container::kElf64, Container::kElf32Big, Container::kPef),
		testing::Bool()),
	[](const testing::TestParamInfo<std::tuple<Container, bool>>& info) {
		// gtest accepts only letters, digits and underscores in a parameter name and needs the
		// names to be unique, hence the replacement below and the byte order in the suffix.
		std::string name = ContainerName(std::get<0>(info.param));
		for (char& c : name) {
			// The cast matters because isalnum is undefined for negative values, which a plain
			// char can hold.
			if (!isalnum((unsigned char)c))
				c = '_';
		}
		return name + (std::get<1>(info.param) ? "_BigEndianBlock" : "_LittleEndianBlock");
	});

// An executable without a block gets one at its computed base, in the
// executable's own byte order.
TEST_F(FormatTest, BareExecutablesGainABlockAtTheirBase)
{
	// The flag is the byte order expected of the new block, since there is no old block to take it
	// from.
	const std::vector<std::tuple<Container, bool>> rows = {
		{Container::kElf32, false},
		{Container::kElf64, false},
		{Container::kElf32Big, true},
		{Container::kPef, true},
	};
	for (auto [container, big] : rows) {
		SCOPED_TRACE(ContainerName(container));
		BuiltFile image = BuildImage(container);
		std::string path = Write(image.bytes);

		std::vector<TestResource> listed;
		// An image without a block reads as an empty list with B_OK, not as a damaged file.
		ASSERT_EQ(ReadResources(path, &listed), B_OK);
		EXPECT_TRUE(listed.empty());
		{
			// There is no Sync here: the change is written when the resources object goes out of
			// scope, and the raw read below depends on that.
			BFile file(path.c_str(), B_READ_WRITE);
			BResources resources(&file);
			ASSERT_EQ(resources.AddResource('pent', 0, "abc", 3), B_OK);
		}
		Bytes written = ReadBytes(path);
		ASSERT_GT(written.size(), image.base + 4);
		EXPECT_TRUE(std::equal(image.bytes.begin(), image.bytes.end(), written.begin()));
		EXPECT_EQ(Get32(written, image.base, big), 0x444F1000u);
		ASSERT_EQ(ReadResources(path, &listed), B_OK);
		EXPECT_EQ(listed, (std::vector<TestResource>{{'pent', 0, "", "abc"}}));
	}
}

// Layouts that real files use and a reader must take as they are.
TEST_F(FormatTest, AcceptsTheQuirksOfRealFiles)
{
	// Each setter changes one option on top of the defaults, so a failing row points at a single
	// quirk.
	struct Row {
		const char* name;
		std::function<void(BlockOptions&)> set;
	};
	const std::vector<Row> rows = {
		{"count larger than the index", [](BlockOptions& o) { o.countField = 40; }},
		{"count smaller than the index", [](BlockOptions& o) { o.countField = 1; }},
		{"a dead slot", [](BlockOptions& o) { o.deadSlot = true; }},
		{"table in the opposite order", [](BlockOptions& o) { o.reverseTable = true; }},
		{"data after the table", [](BlockOptions& o) { o.dataAfterTable = true; }},
		{"names without their NUL", [](BlockOptions& o) { o.nameNul = false; }},
	};
	for (bool big : {false, true}) {
		for (const Row& row : rows) {
			SCOPED_TRACE(std::string(row.name) + (big ? ", big-endian" : ", little-endian"));
			BlockOptions options;
			options.bigEndian = big;
			// The setter runs after the byte order is chosen and before the block is built. The
			// expected list stays the same for all rows: a count of 40 or 1 still has to yield six
			// resources, so a reader cannot rely on that word.
			row.set(options);
			Bytes block = BuildBlock(sampleResources(), options).bytes;
			BuiltFile file = BuildFile(Container::kPlainX86, block);
			std::vector<TestResource> listed;
			ASSERT_EQ(ReadResources(Write(file.bytes), &listed), B_OK);
			EXPECT_EQ(listed, sampleResources());
		}
	}
}

TEST_F(FormatTest, GarbageInPadAndUnusedWordsIsIgnored)
{
	BuiltBlock block = BuildBlock(sampleResources());
	BuiltFile file = BuildFile(Container::kPlainX86, block.bytes);
	// The positions are relative to the block, and the 4 added to them skips the plain file's
	// prefix.
	for (size_t at : {0x10u, 0x20u, 0x40u, 0x4Cu, 0x58u, 0x84u, 0xB8u, 0xC4u})
		Put32(file.bytes, 4 + at, 0xEC05B65C, false);
	// The unused section and the index slots after the last entry.
	Put32(file.bytes, 4 + 0x700, 0x12345678, false);
	// This is the third word of the seventh entry, the first one after the six in use. Its offset
	// and size words stay as they were, so the slot does not turn into a dead one.
	Put32(file.bytes, 4 + kIndexEntries + 12 * 6 + 8, 0x5A5A5A5A, false);
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(Write(file.bytes), &listed), B_OK);
	EXPECT_EQ(listed, sampleResources());
}

TEST_F(FormatTest, EmptyBlockAndEmptyFile)
{
	// Two different states must both read as empty: a complete block that lists nothing, and a
	// file of zero bytes that has no container prefix at all.
	std::vector<TestResource> listed;
	BuiltFile file = BuildFile(Container::kPlainX86, BuildBlock({}).bytes);
	ASSERT_EQ(ReadResources(Write(file.bytes, "no-resources"), &listed), B_OK);
	EXPECT_TRUE(listed.empty());
	ASSERT_EQ(ReadResources(Write(Bytes(), "empty"), &listed), B_OK);
	EXPECT_TRUE(listed.empty());
}

// A damaged file is refused with the exact status and is never written,
// not even through a writer that tries.
TEST_F(FormatTest, RefusesDamagedFilesAndLeavesThemAlone)
{
	// This has to stay a compile-time constant, because the lambdas below use it without capturing
	// it. It is the length of the prefix before the block in a plain x86 file, and the offsets in
	// BuiltBlock count from there.
	const size_t base = 4;
	struct Row {
		const char* name;
		std::function<void(Bytes&, const BuiltBlock&)> damage;
	};
	// Most rows break one rule and keep the rest of the file consistent, so that a refusal can be
	// traced to the check named in the row. Where a row edits the info table for another reason,
	// it repairs the checksum afterwards.
	const std::vector<Row> rows = {
		{"truncated inside the header", [](Bytes& f, const BuiltBlock&) { f.resize(base + 0x30); }},
		{"truncated inside the index", [](Bytes& f, const BuiltBlock&) { f.resize(base + 0x300); }},
		{"truncated inside the info table",
			[](Bytes& f, const BuiltBlock& b) { f.resize(base + b.tableOffset + 10); }},
		{"truncated by one byte", [](Bytes& f, const BuiltBlock&) { f.pop_back(); }},
		{"magic flipped", [](Bytes& f, const BuiltBlock&) { f[base + 1] ^= 0x01; }},
		{"index offset changed",
			[](Bytes& f, const BuiltBlock& b) { Put32(f, base + 8, 0x48, b.bigEndian); }},
		{"index section size not a multiple of 0x600",
			[](Bytes& f, const BuiltBlock& b) { Put32(f, base + 0x48, 0x604, b.bigEndian); }},
		{"index section larger than the file",
			[](Bytes& f, const BuiltBlock& b) {
				// The three words are changed together so that they still agree: 0x600000 is
				// 0x1000 units of 0x600, and 0x600044 is 0x44 more. What remains wrong is that the
				// section does not fit in the file.
				Put32(f, base + 0x48, 0x600000, b.bigEndian);
				Put32(f, base + 12, 0x600044, b.bigEndian);
				Put32(f, base + 0x50, 0x600044, b.bigEndian);
			}},
		{"admin section size wrong",
			[](Bytes& f, const BuiltBlock& b) { Put32(f, base + 12, 0x700, b.bigEndian); }},
		{"unused section size wrong",
			[](Bytes& f, const BuiltBlock& b) { Put32(f, base + 0x54, 0x160, b.bigEndian); }},
		{"info table offset past the end",
			[](Bytes& f, const BuiltBlock& b) {
				// Offsets count from the block, which starts 4 bytes into the file, so this value
				// lands 4 bytes past the end.
				Put32(f, base + kTableOffsetWord, (uint32)f.size(), b.bigEndian);
			}},
		{"info table size past the end",
			[](Bytes& f, const BuiltBlock& b) {
				Put32(f, base + kTableSizeWord, (uint32)b.tableSize + 4, b.bigEndian);
			}},
		{"info table size that wraps around",
			[](Bytes& f, const BuiltBlock& b) {
				// Added in 32 bits, offset and size come to 16 less than the offset, which looks
				// in range. The bounds check has to hold without that sum wrapping.
				Put32(f, base + kTableSizeWord, 0xFFFFFFF0, b.bigEndian);
			}},
		{"checksum broken",
			[](Bytes& f, const BuiltBlock& b) {
				// The zero word after the checksum is left in place, so the checksum counts. With
				// another value there the same damage is tolerated, as
				// ToleratesWhatTheFormatIgnores shows.
				f[base + b.tableOffset + b.tableSize - 8] ^= 0x40;
			}},
		{"record changed without its checksum",
			[](Bytes& f, const BuiltBlock& b) { f[base + b.recordOffsets[0]] ^= 0x01; }},
		{"two records for one slot",
			[](Bytes& f, const BuiltBlock& b) {
				// The second word of a record is its slot. The record of slot 3 now claims slot 1,
				// which 'MIMS' 1 already holds.
				Put32(f, base + b.recordOffsets[2] + 4, 1, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			}},
		{"two slots with one type and id",
			[](Bytes& f, const BuiltBlock& b) {
				// strs -5 becomes strs 27, which slot 3 already has.
				Put32(f, base + b.recordOffsets[3], 27, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			}},
		{"name running past the table",
			[](Bytes& f, const BuiltBlock& b) {
				// The name length is a 16-bit field 8 bytes into the record, and 0x4000 is far
				// more than the table holds.
				Put16(f, base + b.recordOffsets[5] + 8, 0x4000, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			}},
		{"bytes left after the last block",
			[](Bytes& f, const BuiltBlock& b) {
				// Grow the table by a word, between its last block and the trailer.
				size_t trailer = base + b.tableOffset + b.tableSize - 8;
				f.insert(f.begin() + trailer, {0x12, 0x34, 0x56, 0x78});
				// The size word goes first: FixChecksum gets just the bytes, the base and the byte
				// order, so it has to find the table through the words in the file.
				Put32(f, base + kTableSizeWord, (uint32)b.tableSize + 4, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			}},
		{"a named resource's size past the end",
			[](Bytes& f, const BuiltBlock& b) {
				// Slot 5 has a record, so its bounds count. A slot without a record may point
				// anywhere, as the dead slot row in the next test shows.
				Put32(f, base + b.slotOffsets[4] + 4, 0x100000, b.bigEndian);
			}},
		{"a named resource's offset past the end",
			[](Bytes& f, const BuiltBlock& b) {
				Put32(f, base + b.slotOffsets[1], (uint32)f.size(), b.bigEndian);
			}},
		{"offset and size that wrap around",
			[](Bytes& f, const BuiltBlock& b) {
				// In 32 bits 0xFFFFFF00 + 0x200 wraps to 0x100, a position inside the file, so
				// comparing the sum alone would let this pass.
				Put32(f, base + b.slotOffsets[1], 0xFFFFFF00, b.bigEndian);
				Put32(f, base + b.slotOffsets[1] + 4, 0x200, b.bigEndian);
			}},
		{"the container magic cut short", [](Bytes& f, const BuiltBlock&) { f.resize(4); }},
	};

	for (bool big : {false, true}) {
		BlockOptions options;
		options.bigEndian = big;
		BuiltBlock block = BuildBlock(sampleResources(), options);
		BuiltFile valid = BuildFile(Container::kPlainX86, block.bytes);
		for (const Row& row : rows) {
			SCOPED_TRACE(std::string(row.name) + (big ? ", big-endian" : ", little-endian"));
			// The damage is done to a copy, so no row inherits the changes of the one before.
			Bytes damaged = valid.bytes;
			row.damage(damaged, block);
			// Guards the rows themselves: a row that changed nothing would otherwise be testing a
			// valid file.
			ASSERT_NE(damaged, valid.bytes);
			std::string path = Write(damaged);

			std::vector<TestResource> listed;
			EXPECT_EQ(ReadResources(path, &listed), B_BAD_DATA);
			{
				BFile file(path.c_str(), B_READ_WRITE);
				BResources resources;
				// After a refusal the object keeps the status: it lists nothing, and AddResource
				// and Sync return B_BAD_DATA again instead of starting a new block.
				EXPECT_EQ(resources.SetTo(&file), B_BAD_DATA);
				EXPECT_EQ(resources.InitCheck(), B_BAD_DATA);
				EXPECT_EQ(resources.CountResources(), 0);
				EXPECT_EQ(resources.FindResource('MIMS', 1, nullptr), nullptr);
				EXPECT_EQ(resources.AddResource('pent', 0, "x", 1), B_BAD_DATA);
				EXPECT_EQ(resources.Sync(), B_BAD_DATA);
				BResources clobbering;
				// Clobbering drops the old resources, yet it does not get round the checks on the
				// file.
				EXPECT_EQ(clobbering.SetTo(&file, true), B_BAD_DATA);
			}
			// Compared after the scope has closed, so a write from a destructor would show up here
			// as well.
			EXPECT_EQ(ReadBytes(path), damaged) << "a refused file was changed";
		}
	}
}

// Damage that the format says to ignore.
TEST_F(FormatTest, ToleratesWhatTheFormatIgnores)
{
	struct Row {
		const char* name;
		std::function<void(Bytes&, const BuiltBlock&)> change;
		// An entry whose record is lost vanishes from the listing, while the others keep their
		// order.
		std::vector<size_t> kept; // indexes into sampleResources()
	};
	const size_t base = 4;
	const std::vector<Row> rows = {
		{"checksum broken but no terminator",
			[](Bytes& f, const BuiltBlock& b) {
				size_t trailer = base + b.tableOffset + b.tableSize - 8;
				// Both trailer words are changed: the checksum is wrong, but the 7 in place of the
				// zero word means it is not to be checked.
				f[trailer] ^= 0x40;
				Put32(f, trailer + 4, 7, b.bigEndian);
			},
			{0, 1, 2, 3, 4, 5}},
		{"a record pointing past the slots",
			[](Bytes& f, const BuiltBlock& b) {
				// Just six slots are filled, so this record names nothing. Slot 3 loses its record
				// by this, and 'strs' 27 drops out of the list.
				Put32(f, base + b.recordOffsets[2] + 4, 90, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			},
			{0, 1, 3, 4, 5}},
		{"a record for slot 0",
			[](Bytes& f, const BuiltBlock& b) {
				// Slots count from 1, so 0 matches none; a reader that subtracts 1 without
				// checking would step outside the index. 'MIMS' 1 is left without a record.
				Put32(f, base + b.recordOffsets[0] + 4, 0, b.bigEndian);
				FixChecksum(f, base, b.bigEndian);
			},
			{1, 2, 3, 4, 5}},
		{"a dead slot whose data lies past the end",
			[](Bytes& f, const BuiltBlock& b) {
				// Slot 7 has no record; giving it contents makes it a dead slot.
				size_t slot = base + kIndexEntries + 12 * 6;
				Put32(f, slot, 0x7FFFFFFF, b.bigEndian);
				Put32(f, slot + 4, 0x100, b.bigEndian);
			},
			{0, 1, 2, 3, 4, 5}},
	};
	for (bool big : {false, true}) {
		BlockOptions options;
		options.bigEndian = big;
		BuiltBlock block = BuildBlock(sampleResources(), options);
		for (const Row& row : rows) {
			SCOPED_TRACE(std::string(row.name) + (big ? ", big-endian" : ", little-endian"));
			Bytes changed = BuildFile(Container::kPlainX86, block.bytes).bytes;
			row.change(changed, block);
			std::vector<TestResource> expected;
			for (size_t i : row.kept)
				expected.push_back(sampleResources()[i]);
			std::vector<TestResource> listed;
			ASSERT_EQ(ReadResources(Write(changed), &listed), B_OK);
			EXPECT_EQ(listed, expected);
		}
	}
}

TEST_F(FormatTest, DamagedExecutableHeadersAreRefused)
{
	struct Row {
		const char* name;
		Container container;
		std::function<void(Bytes&)> damage;
	};
	// The offsets are fields of the ELF and PEF headers. For example, the ELF32 program header
	// offset at 28 is set to 8 bytes before the end, where no 32-byte entry fits, and the ELF64
	// section table offset at 40 is so close to the 64-bit limit that adding a table size wraps.
	const std::vector<Row> rows = {
		{"ELF cut inside its header", Container::kElf32, [](Bytes& f) { f.resize(40); }},
		{"ELF of an unknown class", Container::kElf32, [](Bytes& f) { f[4] = 3; }},
		{"ELF program headers past the end", Container::kElf32,
			[](Bytes& f) { Put32(f, 28, (uint32)f.size() - 8, false); }},
		{"ELF segment past the end", Container::kElf32,
			[](Bytes& f) { Put32(f, 52 + 16, 0x7FFFFFFF, false); }},
		{"ELF64 section past the end", Container::kElf64,
			[](Bytes& f) { Put64(f, 0x900 + 64 + 32, 0xFFFFFFFFFFFFFF00ull, false); }},
		{"ELF64 section table offset that wraps", Container::kElf64,
			[](Bytes& f) { Put64(f, 40, 0xFFFFFFFFFFFFFFF0ull, false); }},
		{"PEF section past the end", Container::kPef,
			[](Bytes& f) { Put32(f, 40 + 16, 0x10000000, true); }},
		{"PEF section headers past the end", Container::kPef,
			[](Bytes& f) { Put16(f, 32, 0x4000, true); }},
		{"PowerPC resource file cut short", Container::kPlainPowerPC,
			[](Bytes& f) { f.resize(0x20); }},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// The block behind the header is valid, so the refusal has to come from working out where
		// the image ends.
		Bytes damaged = BuildFile(row.container, BuildBlock(sampleResources()).bytes).bytes;
		row.damage(damaged);
		std::string path = Write(damaged);
		std::vector<TestResource> listed;
		EXPECT_EQ(ReadResources(path, &listed), B_BAD_DATA);
		{
			BFile file(path.c_str(), B_READ_WRITE);
			BResources resources;
			EXPECT_EQ(resources.SetTo(&file), B_BAD_DATA);
			EXPECT_EQ(resources.AddResource('pent', 0, "x", 1), B_BAD_DATA);
		}
		EXPECT_EQ(ReadBytes(path), damaged);
	}
}

// Files of a kind we do not understand hold no resources and are never
// written.
TEST_F(FormatTest, FilesOfUnknownKindsAreNeverWritten)
{
	// The first two rows put a complete block behind four wrong bytes. A reader that searched for
	// the block instead of checking the prefix would list its resources.
	Bytes block = BuildBlock(sampleResources()).bytes;
	Bytes rsOther = block;
	rsOther.insert(rsOther.begin(), {'R', 'S', 'y', '!'});
	Bytes rsOneNul = block;
	rsOneNul.insert(rsOneNul.begin(), {'R', 'S', 0, 1});
	const std::vector<std::pair<const char*, Bytes>> rows = {
		{"RS and not two NULs", rsOther},
		{"RS, NUL and another byte", rsOneNul},
		{"RS alone", ToBytes("RS")},
		{"a text file", ToBytes("product list\n")},
		{"one byte", Bytes{0x7F}},
		{"Joy! of another kind", ToBytes("Joy!abcd0123456789012345678901234567890123456789")},
	};
	for (const auto& [name, bytes] : rows) {
		SCOPED_TRACE(name);
		std::string path = Write(bytes);
		std::vector<TestResource> listed;
		ASSERT_EQ(ReadResources(path, &listed), B_OK);
		EXPECT_TRUE(listed.empty());
		{
			BFile file(path.c_str(), B_READ_WRITE);
			BResources resources(&file);
			// Unlike a damaged file, an unknown one opens with B_OK and counts as empty. Adding is
			// what fails, removing finds no entry, and Sync succeeds because nothing is waiting to
			// be written.
			ASSERT_EQ(resources.InitCheck(), B_OK);
			EXPECT_EQ(resources.AddResource('pent', 0, "x", 1), B_UNSUPPORTED);
			EXPECT_EQ(resources.RemoveResource('MIMS', 1), B_ENTRY_NOT_FOUND);
			EXPECT_EQ(resources.Sync(), B_OK);
		}
		{
			// Each writer holds the file's lock, so the second one comes after.
			BFile file(path.c_str(), B_READ_WRITE);
			BResources clobbering(&file, true);
			EXPECT_EQ(clobbering.AddResource('pent', 0, "x", 1), B_UNSUPPORTED);
		}
		EXPECT_EQ(ReadBytes(path), bytes);
	}
}

} // namespace
