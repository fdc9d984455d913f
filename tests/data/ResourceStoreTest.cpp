/*
 * Exercises storing and reading resources, product lists and texts in a file picked by path. The
 * chosen path is shared state, so each helper sets it right before the call it wraps, and tests
 * can move between files freely. Fixture tests start from an empty file in a temporary folder and
 * usually write through one helper, then read back through another or compare the file's bytes.
 * Failures are expected as status codes, null pointers or empty lists, with the file left as it
 * was. The last test runs the same round trip on copies of real application files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <File.h>
#include <List.h>
#include <Resources.h>

#include "AppResources.h"
#include "DataTestSupport.h"
#include "ProductEntry.h"
#include "ProductEntryRsrc.h"
#include "ProductIter.h"

namespace {

// Each access goes through the Remitto file's own functions, with the file
// at path chosen as the program's start would choose it.
void* findIn(const std::string& path, type_code type, int32 id, size_t* size)
{
	SetRemittoPath(path.c_str());
	return FindAppRsrc(type, id, size);
}

status_t replaceIn(const std::string& path, type_code type, int32 id, const void* data, size_t size)
{
	SetRemittoPath(path.c_str());
	return ReplaceAppRsrc(type, id, data, size);
}

// The caller owns the list and its entries and frees both with ProductEntry::DeleteList. A file
// that cannot be read gives an empty list, not null, so callers here use the result without a null
// check.
BList* listIn(const std::string& path)
{
	SetRemittoPath(path.c_str());
	return ProductEntry::GetResourceList();
}

// The list stays with the caller, which is why tests can pass one that points to entries on the
// stack.
status_t saveIn(const std::string& path, BList* list)
{
	SetRemittoPath(path.c_str());
	return ProductEntry::SaveResourceList(list);
}

Str textIn(const std::string& path, int32 id)
{
	SetRemittoPath(path.c_str());
	return FindAppText(id);
}

status_t replaceTextIn(const std::string& path, int32 id, const char* text)
{
	SetRemittoPath(path.c_str());
	return ReplaceAppText(id, text);
}

std::string resourceIn(const std::string& path, type_code type, int32 id)
{
	size_t size = 0;
	void* data = findIn(path, type, id, &size);
	return bytesOf(data, size);
}

ProductEntry makeEntry(const char* name, int32 sitePrice)
{
	ProductEntry entry;
	entry.name = name;
	entry.sitePrice = sitePrice;
	return entry;
}

// Every entry needs a non-null name here, because a std::string cannot be built from a null
// pointer.
std::vector<std::string> namesOf(BList* list)
{
	std::vector<std::string> names;
	for (ProductIter iter(list); iter; iter++)
		names.push_back((const char*)iter()->name);
	return names;
}

// An empty file is a resource file without resources.
class ResourceStore : public testing::Test {
protected:
	void SetUp() override
	{
		fPath = fFolder.PathOf("Remitto");
		writeFile(fPath, "");
	}

	// The chosen path outlives a test, so it is cleared here, before the fixture's folder and path
	// members are destroyed.
	void TearDown() override { SetRemittoPath(nullptr); }

	TempFolder fFolder;
	std::string fPath;
};

} // namespace

TEST_F(ResourceStore, ListHoldsWholeRecordsOnly)
{
	// A size of 0 stores a resource without data, while -1 skips the store, so both ways of having
	// no records are covered.
	struct Row {
		const char* name;
		int32 size; // -1: no resource
		int32 entries;
	};
	const std::vector<Row> rows = {
		{"no resource", -1, 0},
		{"empty resource", 0, 0},
		{"less than one record", 275, 0},
		{"one record", 276, 1},
		{"two records", 552, 2},
		{"two records and a part", 600, 2},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// Starts each row without resources; otherwise the list stored by the row before would
		// still be found.
		writeFile(fPath, "");
		if (row.size >= 0) {
			std::vector<uint8> data(row.size, 0);
			// Marks the first byte of each whole record, which is where its name starts. For 600
			// bytes the offsets are 0 and 276, giving "A" and "B"; 552 + 276 is past the end, so
			// the last 48 bytes stay zero and must not become an entry.
			for (int32 offset = 0; offset + 276 <= row.size; offset += 276)
				data[offset] = 'A' + offset / 276;
			// For the row of size 0 the vector's data() may be null, and the store must still
			// succeed.
			ASSERT_EQ(replaceIn(fPath.c_str(), kProductListType, kProductListId, data.data(),
						  data.size()),
				B_OK);
		}
		BList* list = listIn(fPath.c_str());
		ASSERT_NE(list, nullptr);
		EXPECT_EQ(list->CountItems(), row.entries);
		if (row.entries == 2) {
			EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A", "B"}));
		}
		ProductEntry::DeleteList(list);
	}

	// A missing file gives an empty list as well.
	BList* list = listIn(fFolder.PathOf("none").c_str());
	ASSERT_NE(list, nullptr);
	EXPECT_TRUE(list->IsEmpty());
	ProductEntry::DeleteList(list);
}

// Checks the stored bytes, the resource's attributes and the list read back, so that an error made
// alike in writing and reading would still show in the bytes.
TEST_F(ResourceStore, SavedListReadsBack)
{
	BList list;
	ProductEntry first = makeEntry("First", 100);
	ProductEntry second = makeEntry("Second", 200);
	// The middle entry gets the unusual values: its record is the one compared below, so a wrong
	// record offset shows as well.
	second.userPrice = 0;
	second.userExtension = "1-9/20,10-49/15";
	second.emailRequired = 1;
	second.keyword = "kw";
	ProductEntry third = makeEntry("Third", 300);
	list.AddItem(&first);
	list.AddItem(&second);
	list.AddItem(&third);

	ASSERT_EQ(saveIn(fPath.c_str(), &list), B_OK);

	// The resource is the records back to back, without a name.
	std::string stored = resourceIn(fPath, kProductListType, kProductListId);
	// Must hold before the substr below, which throws if its start lies past the end.
	ASSERT_EQ(stored.size(), 3u * kProductEntryRsrcSize);
	ProductEntryRsrc record;
	second.MakeRsrc(record);
	uint8 expected[kProductEntryRsrcSize];
	record.Flatten(expected);
	// The second record starts one record size into the resource and is compared with what
	// MakeRsrc and Flatten give for the same entry.
	EXPECT_EQ(stored.substr(kProductEntryRsrcSize, kProductEntryRsrcSize),
		std::string((const char*)expected, sizeof(expected)));
	{
		// The name pointer belongs to the BResources object, so it is compared inside this block,
		// which also closes the file before the next access.
		BFile file(fPath.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.CountResources(), 1);
		const char* name = nullptr;
		ASSERT_TRUE(resources.GetResourceInfo(0, nullptr, nullptr, &name, nullptr));
		EXPECT_STREQ(name, "");
	}

	BList* back = listIn(fPath.c_str());
	// Stops the test here on a wrong count, since ItemAt(1) gives null for a list that is too
	// short and would then be dereferenced.
	ASSERT_EQ(back->CountItems(), 3);
	EXPECT_EQ(fieldsOf(*(ProductEntry*)back->ItemAt(1)), fieldsOf(second));
	EXPECT_EQ(namesOf(back), (std::vector<std::string>{"First", "Second", "Third"}));

	// Saving a shorter list replaces the whole resource.
	delete (ProductEntry*)back->RemoveItem((int32)0);
	ASSERT_EQ(saveIn(fPath.c_str(), back), B_OK);
	// Frees the two entries still in the list; the first was taken out and deleted on its own
	// above.
	ProductEntry::DeleteList(back);
	back = listIn(fPath.c_str());
	EXPECT_EQ(namesOf(back), (std::vector<std::string>{"Second", "Third"}));
	ProductEntry::DeleteList(back);
}

TEST_F(ResourceStore, EmptyListWritesNothing)
{
	BList list;
	ProductEntry entry = makeEntry("Kept", 1);
	list.AddItem(&entry);
	ASSERT_EQ(saveIn(fPath.c_str(), &list), B_OK);
	std::string before = readFile(fPath);
	// The inode number is kept along with the bytes, because a file replaced by an identical new
	// one would pass a comparison of contents alone.
	struct stat statBefore;
	ASSERT_EQ(stat(fPath.c_str(), &statBefore), 0);

	BList empty;
	EXPECT_EQ(saveIn(fPath.c_str(), &empty), B_OK);
	EXPECT_EQ(saveIn(fPath.c_str(), nullptr), B_OK);
	// Even a file that could not be written is not touched.
	EXPECT_EQ(saveIn(fFolder.PathOf("none").c_str(), &empty), B_OK);
	EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("none")));

	EXPECT_EQ(readFile(fPath), before);
	struct stat statAfter;
	ASSERT_EQ(stat(fPath.c_str(), &statAfter), 0);
	EXPECT_EQ(statAfter.st_ino, statBefore.st_ino);
	BList* back = listIn(fPath.c_str());
	EXPECT_EQ(namesOf(back), (std::vector<std::string>{"Kept"}));
	ProductEntry::DeleteList(back);
}

TEST_F(ResourceStore, ReplaceKeepsOtherResources)
{
	// The sizes count the closing NUL, so "sig" is 4 bytes. Replacing "old" with "newer" grows a
	// resource from 4 to 6 bytes, and its neighbours must survive that.
	ASSERT_EQ(replaceIn(fPath.c_str(), 'MIMS', 1, "sig", 4), B_OK);
	ASSERT_EQ(replaceIn(fPath.c_str(), kAdminTextType, 27, "old", 4), B_OK);
	ASSERT_EQ(replaceIn(fPath.c_str(), kAdminTextType, 27, "newer", 6), B_OK);
	ASSERT_EQ(replaceIn(fPath.c_str(), kAdminTextType, 28, "", 0), B_OK);

	EXPECT_EQ(resourceIn(fPath, 'MIMS', 1), std::string("sig", 4));
	EXPECT_EQ(resourceIn(fPath, kAdminTextType, 27), std::string("newer", 6));
	EXPECT_EQ(resourceIn(fPath, kAdminTextType, 28), "");
	EXPECT_EQ(resourceIn(fPath, kAdminTextType, 29), "<none>");

	// A null size pointer is allowed.
	void* data = findIn(fPath.c_str(), 'MIMS', 1, nullptr);
	EXPECT_NE(data, nullptr);
	// The data is a block of the caller's own, released with free and not delete.
	free(data);
}

TEST_F(ResourceStore, FailuresComeBackAsStatus)
{
	std::string garbage = fFolder.PathOf("garbage");
	writeFile(garbage, "this is not a resource file at all, just text");
	std::string corrupt = fFolder.PathOf("corrupt");
	// The explicit length 4 keeps the two NUL bytes, which would otherwise end the string after
	// "RS".
	writeFile(corrupt, std::string("RS\0\0", 4) + std::string(100, '\x01'));
	std::string folderPath = fFolder.PathOf("folder");
	std::filesystem::create_directory(folderPath);

	struct Row {
		const char* name;
		std::string path;
		status_t status;
	};
	const std::vector<Row> rows = {
		{"missing file", fFolder.PathOf("missing"), B_ENTRY_NOT_FOUND},
		{"missing folder", fFolder.PathOf("no/such/file"), B_ENTRY_NOT_FOUND},
		{"not a resource file", garbage, B_UNSUPPORTED},
		{"resource block that cannot be read", corrupt, B_BAD_DATA},
		{"a folder", folderPath, B_IS_A_DIRECTORY},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// Taken before any access, so the comparison at the end of the row covers the failed
		// replace, both reads and the failed save.
		std::string before = readFile(row.path);
		EXPECT_EQ(replaceIn(row.path.c_str(), 'pent', 0, "x", 1), row.status);
		EXPECT_EQ(findIn(row.path.c_str(), 'pent', 0, nullptr), nullptr);
		BList* list = listIn(row.path.c_str());
		EXPECT_TRUE(list->IsEmpty());
		ProductEntry::DeleteList(list);
		// The list needs an entry, since saving an empty one returns B_OK without touching the
		// file and would hide the status.
		BList one;
		ProductEntry entry;
		one.AddItem(&entry);
		EXPECT_EQ(saveIn(row.path.c_str(), &one), row.status);
		EXPECT_EQ(readFile(row.path), before);
	}
	EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("missing")));
	// The file itself is usable here; null data with a size other than 0 is refused as a bad
	// argument.
	EXPECT_EQ(replaceIn(fPath.c_str(), 'pent', 0, nullptr, 4), B_BAD_VALUE);
}

// Exactly 276 bytes make one record, so a count of 1 proves the read. The bytes hold no NUL, and
// only the count is looked at.
TEST_F(ResourceStore, ReadOnlyFileIsReadButNotWritten)
{
	ASSERT_EQ(replaceIn(fPath.c_str(), kProductListType, kProductListId,
				  std::string(276, 'r').c_str(), 276),
		B_OK);
	std::string before = readFile(fPath);
	ASSERT_EQ(chmod(fPath.c_str(), 0444), 0);
	// Mode 0555 still lets the file be opened through the folder, but no file can be created in
	// it.
	ASSERT_EQ(chmod(fFolder.Path().c_str(), 0555), 0);

	// A lambda cannot capture a member by its name, so the path is copied to a local first.
	std::string path = fPath;
	// Root is not held back by permission bits, so the accesses run without privileges. The
	// returned number tells which step failed.
	int result = runWithoutPrivileges([path]() {
		BList* list = listIn(path.c_str());
		int count = list->CountItems();
		ProductEntry::DeleteList(list);
		if (count != 1)
			return 1;
		if (replaceIn(path.c_str(), kProductListType, kProductListId, "x", 1)
			!= B_PERMISSION_DENIED)
			return 2;
		if (replaceTextIn(path.c_str(), 27, "text") != B_PERMISSION_DENIED)
			return 3;
		return 0;
	});
	EXPECT_EQ(result, 0) << "1: not read, 2 and 3: written or another status";
	EXPECT_EQ(readFile(fPath), before);

	// A writable file in a folder that is not: the new file cannot be made
	// beside it, and the failure is reported, naming the folder as the
	// cause, not written later.
	ASSERT_EQ(chmod(fPath.c_str(), 0666), 0);
	// The folder still has mode 0555 from above; only the file was made writable.
	result = runWithoutPrivileges([path]() {
		return replaceIn(path.c_str(), kProductListType, kProductListId, "x", 1)
				== B_FOLDER_NOT_WRITABLE
			? 0
			: 1;
	});
	EXPECT_EQ(result, 0);
	EXPECT_EQ(readFile(fPath), before);
}

TEST_F(ResourceStore, TextResources)
{
	struct Row {
		const char* name;
		std::string data; // stored as it stands; "<none>" for no resource
		const char* text; // null for the null string
	};
	const std::vector<Row> rows = {
		{"text with its NUL", std::string("Germany-(DEM)-1.62\0", 19), "Germany-(DEM)-1.62"},
		{"text without a NUL", "no terminator", "no terminator"},
		{"NUL inside", std::string("first\0second", 12), "first"},
		{"just the NUL", std::string("\0", 1), ""},
		{"no data at all", "", ""},
		{"no resource", "<none>", nullptr},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		writeFile(fPath, "");
		if (row.data != "<none>") {
			ASSERT_EQ(
				replaceIn(fPath.c_str(), kAdminTextType, 30, row.data.data(), row.data.size()),
				B_OK);
		}
		Str text = textIn(fPath.c_str(), 30);
		if (row.text == nullptr)
			EXPECT_EQ((char*)text, nullptr);
		else {
			ASSERT_NE((char*)text, nullptr);
			EXPECT_STREQ(text, row.text);
		}
	}

	// Texts are stored with their NUL.
	ASSERT_EQ(replaceTextIn(fPath.c_str(), 31, "Two\nlines"), B_OK);
	// Three letters, a line feed, five letters and the NUL make 10 bytes.
	EXPECT_EQ(resourceIn(fPath, kAdminTextType, 31), std::string("Two\nlines\0", 10));
	ASSERT_EQ(replaceTextIn(fPath.c_str(), 31, nullptr), B_OK);
	// Null text is stored as a single NUL, so it would read back as empty, not as null.
	EXPECT_EQ(resourceIn(fPath, kAdminTextType, 31), std::string("\0", 1));
	EXPECT_EQ((char*)textIn(fFolder.PathOf("none").c_str(), 31), nullptr);
}

// Real application files keep everything else when the list is stored in
// them; the product list then comes back from them.
TEST(ResourceStoreFixtures, ListInRealFiles)
{
	const std::filesystem::path fixtures = PELCOR_FIXTURES_DIR;
	if (!std::filesystem::is_directory(fixtures))
		GTEST_SKIP() << "fixture folder " << fixtures << " is absent";

	// A null signature means that only its presence is checked, not its text.
	struct Row {
		const char* file;
		const char* signature;
	};
	const std::vector<Row> rows = {
		{"beos_ppc_HelloWorld.rsrc", "application/x-vnd.Be-HelloWorldSample"},
		{"exe_beos_elf32_GLTeapot", nullptr},
		{"haiku_x86_HaikuFortune.rsrc", "application/x-vnd.test-HaikuFortune"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.file);
		TempFolder folder;
		std::string path = folder.PathOf("Remitto");
		std::filesystem::copy_file(fixtures / row.file, path);
		// The fixtures are read-only; the copy is the user's own file.
		std::filesystem::permissions(
			path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
		std::string signature = resourceIn(path, 'MIMS', 1);
		ASSERT_NE(signature, "<none>");
		if (row.signature != nullptr) {
			// Compares up to the first NUL, so a stored terminator does not matter; the check
			// after saving compares all bytes.
			EXPECT_STREQ(signature.c_str(), row.signature);
		}

		BList* list = listIn(path.c_str());
		EXPECT_TRUE(list->IsEmpty());
		// These entries are made with new because DeleteList deletes them along with the list.
		list->AddItem(new ProductEntry(makeEntry("Teapot", 250)));
		list->AddItem(new ProductEntry(makeEntry("Slider", 50)));
		ASSERT_EQ(saveIn(path.c_str(), list), B_OK);
		ProductEntry::DeleteList(list);

		EXPECT_EQ(resourceIn(path, 'MIMS', 1), signature);
		list = listIn(path.c_str());
		EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Teapot", "Slider"}));
		ProductEntry::DeleteList(list);
	}
	// This test does not use the fixture, so it clears the chosen path itself.
	SetRemittoPath(nullptr);
}
