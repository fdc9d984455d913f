// The real resource files of other projects: what each holds, and that
// editing a copy keeps everything else as it was.

#include "StorageTestSupport.h"

#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace storage_test;

namespace {

// What a resource in a file should look like from outside; its data is checked by size alone.
struct Listing {
	type_code type;
	int32 id;
	const char* name;
	size_t size;
};

// One resource file and all that is expected of it when it is listed and when a copy is edited.
struct Fixture {
	const char* file;
	size_t imageEnd; // bytes before the block that belong to the container
	// Offset at which the resource block starts, never below imageEnd. Bytes between the two are
	// padding and must be zero.
	size_t base;
	bool bigEndian;
	// When false, adding a resource must fail with B_UNSUPPORTED and the file must keep its bytes.
	bool writable;
	// In file order, since the listing is compared index by index.
	std::vector<Listing> resources;
};

const std::vector<Fixture>& fixtures()
{
	// Most blocks directly follow what comes before them, so both offsets are equal. In the ELF
	// file with resources the image ends at 0x13583 and the block starts at 0x14000, which leaves
	// 0xA7D, or 2685, bytes of padding.
	static const std::vector<Fixture> kFixtures = {
		{"beos_ppc_HelloWorld.rsrc", 0x28, 0x28, true, true,
			{{'MIMS', 1, "BEOS:APP_SIG", 38}, {'APPV', 1, "BEOS:APP_VERSION", 680},
				{'ICON', 101, "BEOS:L:STD_ICON", 1024}, {'MICN', 101, "BEOS:M:STD_ICON", 256},
				{'APPF', 1, "BEOS:APP_FLAGS", 4}}},
		{"beos_x86_CDButton.rsrc", 4, 4, false, true,
			{{'MIMS', 1, "BEOS:APP_SIG", 30}, {'MSGG', 1, "BEOS:FILE_TYPES", 18},
				{'APPV', 1, "BEOS:APP_VERSION", 680}, {'APPF', 1, "BEOS:APP_FLAGS", 4}}},
		{"beos_x86_Indexer_badmagic.rsrc", 0, 0, false, false, {}},
		{"beos_x86_Vision2001_cstr.rsrc", 4, 4, false, true,
			{{'APPF', 1, "BEOS:APP_FLAGS", 4}, {'APPV', 1, "BEOS:APP_VERSION", 680},
				{'CSTR', 100, "VERSION", 13}, {'ICON', 101, "BEOS:L:STD_ICON", 1024},
				{'MICN', 101, "BEOS:M:STD_ICON", 256}, {'MIMS', 1, "BEOS:APP_SIG", 29},
				{'bits', 0, "bits", 6993}}},
		{"haiku_x86_Vision2008_vicn.rsrc", 4, 4, false, true,
			{{'APPF', 1, "BEOS:APP_FLAGS", 4}, {'APPV', 1, "BEOS:APP_VERSION", 680},
				{'ICON', 101, "BEOS:L:STD_ICON", 1024}, {'MICN', 101, "BEOS:M:STD_ICON", 256},
				{'MIMS', 1, "BEOS:APP_SIG", 29}, {'VICN', 101, "BEOS:ICON", 988},
				{'bits', 0, "vision-logo", 21777}, {'bits', 1, "vision", 499},
				{'bits', 2, "UpArrow", 200}, {'bits', 3, "DownArrow", 207}}},
		{"haiku_x86_TakeNotes_vicn.rsrc", 4, 4, false, true,
			{{'MIMS', 1, "BEOS:APP_SIG", 32}, {'APPV', 1, "BEOS:APP_VERSION", 340},
				{'APPF', 1, "BEOS:APP_FLAGS", 4}, {'VICN', 1, "BEOS:ICON", 766},
				{'VICN', 2, "BEOS:application/takenotes", 470}}},
		{"haiku_x86_HaikuFortune.rsrc", 4, 4, false, true,
			{{'APPF', 1, "BEOS:APP_FLAGS", 4}, {'APPV', 1, "BEOS:APP_VERSION", 680},
				{'ICON', 101, "BEOS:L:STD_ICON", 1024}, {'MICN', 101, "BEOS:M:STD_ICON", 256},
				{'MIMS', 1, "BEOS:APP_SIG", 36}}},
		{"exe_beos_elf32_GLTeapot", 0x13583, 0x14000, false, true,
			{{'MIMS', 1, "BEOS:APP_SIG", 26}, {'MIMS', 2, "BEOS:TYPE", 35},
				{'APPV', 1, "BEOS:APP_VERSION", 680}, {'ICON', 101, "BEOS:L:STD_ICON", 1024},
				{'MICN', 101, "BEOS:M:STD_ICON", 256}, {'APPF', 1, "BEOS:APP_FLAGS", 4}}},
		{"exe_beos_pef_SliderApp", 0x18ca, 0x18ca, true, true,
			{{'APPF', 1, "BEOS:APP_FLAGS", 4}, {'APPV', 1, "BEOS:APP_VERSION", 680},
				{'MIMS', 1, "BEOS:APP_SIG", 29}, {'MIMS', 2, "BEOS:TYPE", 28},
				{'APPI', 2, "app info", 12}, {'MICN', 101, "BEOS:M:STD_ICON", 256},
				{'MICN', 1, "BAPP", 256}, {'ICON', 101, "BEOS:L:STD_ICON", 1024},
				{'ICON', 0, "BAPP", 1024}}},
		{"exe_haiku_elf64_VerticalSlider_nores", 0x7df8, 0x7df8, false, true, {}},
	};
	return kFixtures;
}

// GoogleTest finds this by its argument's namespace and prints the file name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Fixture& fixture, std::ostream* out)
{
	*out << fixture.file;
}

std::string fixturePath(const char* file)
{
	return std::string(PELCOR_FIXTURES_DIR) + "/" + file;
}

class FixturesTest : public testing::TestWithParam<Fixture> {
protected:
	void SetUp() override
	{
		struct stat info;
		// Skipping leaves SetUp at once and the test body does not run, so a machine without the
		// fixtures reports skipped tests and not failures.
		if (stat(PELCOR_FIXTURES_DIR, &info) != 0)
			GTEST_SKIP() << "no resource fixtures at " << PELCOR_FIXTURES_DIR;
		ASSERT_TRUE(fDir.Valid());
	}

	TempDir fDir;
};

TEST_P(FixturesTest, ListsWhatTheFileHolds)
{
	const Fixture& fixture = GetParam();
	std::vector<TestResource> listed;
	// Reading succeeds for the file with the wrong magic too; it just lists nothing.
	ASSERT_EQ(ReadResources(fixturePath(fixture.file), &listed), B_OK);
	// Fatal, because the loop below uses one index for both lists.
	ASSERT_EQ(listed.size(), fixture.resources.size());
	for (size_t i = 0; i < listed.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(listed[i].type, fixture.resources[i].type);
		EXPECT_EQ(listed[i].id, fixture.resources[i].id);
		EXPECT_EQ(listed[i].name, fixture.resources[i].name);
		EXPECT_EQ(listed[i].data.size(), fixture.resources[i].size);
		// Signatures and types are NUL-terminated text.
		if (listed[i].type == 'MIMS') {
			// Searching backwards from position 0 can only match at the start, which makes this a
			// prefix test.
			EXPECT_EQ(listed[i].data.rfind("application/", 0), 0u) << listed[i].data;
			// Holds only if the one NUL is the last byte: an earlier one would shorten strlen, a
			// missing one would make the sum too large.
			EXPECT_EQ(strlen(listed[i].data.c_str()) + 1, listed[i].data.size());
		}
	}
}

// Works on a copy in three steps: a round of changes that cancel out, then one replacement, one
// removal and one addition, then a check of the resources and of the bytes around the block.
TEST_P(FixturesTest, EditingACopyKeepsEverythingElse)
{
	const Fixture& fixture = GetParam();
	std::string path = fDir.Path(fixture.file);
	Bytes original = ReadBytes(fixturePath(fixture.file));
	ASSERT_FALSE(original.empty());
	WriteBytes(path, original);
	std::vector<TestResource> before;
	ASSERT_EQ(ReadResources(path, &before), B_OK);

	// Putting back what is there already writes nothing, quirks and all.
	{
		// The braces end both objects before the file is compared. Nothing here calls Sync, so a
		// write made on the way out would show up too.
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		for (const TestResource& resource : before) {
			ASSERT_EQ(resources.RemoveResource(resource.type, resource.id), B_OK);
			ASSERT_EQ(resources.AddResource(resource.type, resource.id, resource.data.data(),
						  resource.data.size(), resource.name.c_str()),
				B_OK);
		}
	}
	EXPECT_EQ(ReadBytes(path), original);

	// The length keeps the NUL: twelve characters and the terminator make 13.
	const std::string added = std::string("Product list\0", 13);
	const std::string replaced = "replaced data of another size";
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		// Refusal is expected from AddResource itself, not first from Sync.
		status_t expected = fixture.writable ? B_OK : B_UNSUPPORTED;
		ASSERT_EQ(resources.AddResource('pent', 0, added.data(), added.size()), expected);
		// Each fixture that has resources has at least four, so the first and the last are
		// different ones.
		if (!before.empty()) {
			// Type and id are taken already, so this replaces the data and the resource keeps its
			// place at the front.
			ASSERT_EQ(resources.AddResource(before.front().type, before.front().id, replaced.data(),
						  replaced.size(), before.front().name.c_str()),
				B_OK);
			ASSERT_EQ(resources.RemoveResource(before.back().type, before.back().id), B_OK);
		}
		// B_OK is expected of the refused file as well, where no change was accepted and there is
		// nothing to write.
		EXPECT_EQ(resources.Sync(), B_OK);
	}

	Bytes written = ReadBytes(path);
	if (!fixture.writable) {
		EXPECT_EQ(written, original) << "a file that is not understood was written";
		return;
	}

	// Applies the same edits to the old list: from A, B, C, D it makes A with new data, B, C and
	// then the added one. The comparison covers order, names and data.
	std::vector<TestResource> expected = before;
	if (!expected.empty()) {
		expected.front().data = replaced;
		expected.pop_back();
	}
	expected.push_back({'pent', 0, "", added});
	std::vector<TestResource> after;
	ASSERT_EQ(ReadResources(path, &after), B_OK);
	EXPECT_EQ(after, expected);

	// Since imageEnd is not above base, this also keeps the comparison of the image and the
	// padding loop inside the written bytes.
	ASSERT_GT(written.size(), fixture.base);
	EXPECT_TRUE(std::equal(original.begin(), original.begin() + fixture.imageEnd, written.begin()))
		<< "the image before the block changed";
	for (size_t i = fixture.imageEnd; i < fixture.base; i++)
		ASSERT_EQ(written[i], 0) << "padding at " << i;
	// Checks place and byte order in one go: read the wrong way round, the same four bytes would
	// give 0x00104F44.
	EXPECT_EQ(Get32(written, fixture.base, fixture.bigEndian), 0x444F1000u)
		<< "the block is not at its base in its byte order";
}

INSTANTIATE_TEST_SUITE_P(RealFiles, FixturesTest, testing::ValuesIn(fixtures()),
	[](const testing::TestParamInfo<Fixture>& info) {
		// GoogleTest allows only letters, digits and underscores in these names, so
		// "beos_x86_CDButton.rsrc" becomes "beos_x86_CDButton_rsrc".
		std::string name = info.param.file;
		for (char& c : name) {
			// isalnum is undefined for negative values, which a plain char can have.
			if (!isalnum((unsigned char)c))
				c = '_';
		}
		return name;
	});

// For tests that pick their files themselves and so run once, not once per fixture.
class FixtureDataTest : public testing::Test {
protected:
	void SetUp() override
	{
		struct stat info;
		if (stat(PELCOR_FIXTURES_DIR, &info) != 0)
			GTEST_SKIP() << "no resource fixtures at " << PELCOR_FIXTURES_DIR;
	}
};

TEST_F(FixtureDataTest, KnownContents)
{
	struct Row {
		const char* file;
		type_code type;
		int32 id;
		std::string data; // the whole resource, or its start when prefix
		bool prefix;
	};
	// The explicit lengths keep the NULs that a plain literal would lose: "0.1-20010310" has 12
	// characters and is stored as 13 bytes.
	const std::vector<Row> rows = {
		{"beos_ppc_HelloWorld.rsrc", 'MIMS', 1,
			std::string("application/x-vnd.Be-HelloWorldSample\0", 38), false},
		{"beos_x86_Vision2001_cstr.rsrc", 'MIMS', 1,
			std::string("application/x-vnd.Ink-Vision\0", 29), false},
		{"beos_x86_Vision2001_cstr.rsrc", 'CSTR', 100, std::string("0.1-20010310\0", 13), false},
		{"haiku_x86_HaikuFortune.rsrc", 'MIMS', 1,
			std::string("application/x-vnd.test-HaikuFortune\0", 36), false},
		{"haiku_x86_HaikuFortune.rsrc", 'APPF', 1, std::string("\1\0\0\0", 4), false},
		{"exe_beos_elf32_GLTeapot", 'MIMS', 2,
			std::string("application/x-vnd.Be-elfexecutable\0", 35), false},
		{"haiku_x86_Vision2008_vicn.rsrc", 'VICN', 101, "ncif", true},
		{"haiku_x86_TakeNotes_vicn.rsrc", 'VICN', 1, "ncif", true},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(std::string(row.file) + " " + std::to_string(row.id));
		BFile file(fixturePath(row.file).c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		size_t size = 0;
		// The caller owns the returned memory, so the bytes are copied into a string before it is
		// freed.
		void* data = resources.FindResource(row.type, row.id, &size);
		ASSERT_NE(data, nullptr);
		std::string bytes((const char*)data, size);
		free(data);
		if (row.prefix) {
			// Only as many bytes as the row gives are compared, here the first four of an icon.
			EXPECT_EQ(bytes.substr(0, row.data.size()), row.data);
		} else {
			EXPECT_EQ(bytes, row.data);
		}
	}

	// The PEF's version data carries its version text.
	BFile file(fixturePath("exe_beos_pef_SliderApp").c_str(), B_READ_ONLY);
	BResources resources(&file);
	size_t size = 0;
	void* data = resources.FindResource('APPV', 1, &size);
	ASSERT_NE(data, nullptr);
	// Searched for and not compared, because the text is only a part of the 680 bytes.
	EXPECT_NE(std::string((const char*)data, size).find("version 13"), std::string::npos);
	free(data);
}

// The block of the file with the wrong magic is sound: with the magic
// mended it lists what its record says.
TEST_F(FixtureDataTest, TheBadMagicFileHoldsAValidBlock)
{
	TempDir dir;
	Bytes bytes = ReadBytes(fixturePath("beos_x86_Indexer_badmagic.rsrc"));
	ASSERT_EQ(bytes.size(), 9170u);
	EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'R', 'S', 'y', '!'}));
	// Only the last two of the four bytes change; the "RS" before them stays.
	bytes[2] = bytes[3] = 0;
	std::string path = dir.Path("mended");
	// The mended bytes go to a temporary file, so the fixture itself keeps its wrong magic for the
	// other tests.
	WriteBytes(path, bytes);
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	// Six resources, where the fixture table expects none for the same file: those four bytes
	// alone decide whether the block is read.
	const std::vector<Listing> expected = {{'ICON', 101, "BEOS:L:STD_ICON", 1024},
		{'MICN', 101, "BEOS:M:STD_ICON", 256}, {'MIMS', 1, "BEOS:APP_SIG", 32},
		{'MSGG', 1, "BEOS:FILE_TYPES", 62}, {'APPV', 1, "BEOS:APP_VERSION", 680},
		{'APPF', 1, "BEOS:APP_FLAGS", 4}};
	ASSERT_EQ(listed.size(), expected.size());
	for (size_t i = 0; i < listed.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(listed[i].type, expected[i].type);
		EXPECT_EQ(listed[i].id, expected[i].id);
		EXPECT_EQ(listed[i].name, expected[i].name);
		EXPECT_EQ(listed[i].data.size(), expected[i].size);
	}
}

} // namespace
