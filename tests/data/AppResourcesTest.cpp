/*
 * Stores and reads resources, texts and product lists in a real file in a temporary folder, and
 * checks where that file is looked for. SetUp points the executable path into the folder, so the
 * default file is the one beside it; SetRemittoPath puts another in its place. Most tests first
 * call makeRemitto, because writing does not create the file. Both paths are settings of the whole
 * process, which TearDown must undo. Product lists go through SaveResourceList and
 * GetResourceList, single texts through ReplaceAppText and FindAppText.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>
#include <List.h>
#include <Resources.h>
#include <Roster.h>

#include "AppResources.h"
#include "DataTestSupport.h"
#include "ProductEntry.h"
#include "ProductIter.h"

namespace {

// The program's executable lives in a temporary folder; the Remitto
// file, when a test makes one, beside it. No application object is needed.
class AppResources : public testing::Test {
protected:
	// Sets the paths but leaves the Remitto file unmade, so a test starts with it missing unless
	// it calls makeRemitto.
	void SetUp() override
	{
		std::string executable = fFolder.PathOf("PelcorAuthor");
		writeFile(executable, "");
		BPrivate::set_executable_path_for_testing(executable.c_str());
		fRemitto = fFolder.PathOf(kRemittoAppName);
	}

	void TearDown() override
	{
		SetRemittoPath(nullptr);
		BPrivate::set_executable_path_for_testing(nullptr);
	}

	// An empty file is enough: the first replacement writes resources into it.
	void makeRemitto() { writeFile(fRemitto, ""); }

	TempFolder fFolder;
	std::string fRemitto;
};

std::string appResource(type_code type, int32 id)
{
	size_t size = 0;
	void* data = FindAppRsrc(type, id, &size);
	return bytesOf(data, size);
}

} // namespace

TEST_F(AppResources, RemittoIsBesideTheExecutable)
{
	entry_ref ref;
	// The ref is found although the file does not exist yet; it names a place and does not prove a
	// file.
	ASSERT_EQ(GetRemittoRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "Remitto");
	EXPECT_EQ(std::filesystem::path(ref.directory), std::filesystem::path(fFolder.Path()));

	makeRemitto();
	// Seven bytes: the six letters and the NUL, which the raw call does not add by itself.
	ASSERT_EQ(ReplaceAppRsrc('strs', 29, "header", 7), B_OK);
	EXPECT_EQ(appResource('strs', 29), std::string("header", 7));
	// The data is in the file itself, not in anything the call kept.
	size_t size = 0;
	void* data = FindAppRsrc('strs', 29, &size);
	EXPECT_EQ(bytesOf(data, size), std::string("header", 7));

	BFile file;
	BResources resources;
	ASSERT_EQ(OpenAppResources(&file, &resources), B_OK);
	EXPECT_TRUE(resources.HasResource('strs', 29));
	// With no mode given, the file is opened for writing too.
	EXPECT_TRUE(file.IsWritable());
}

TEST_F(AppResources, MissingRemittoFile)
{
	size_t size = 12345;
	EXPECT_EQ(FindAppRsrc(kProductListType, kProductListId, &size), nullptr);
	EXPECT_EQ(FindAppRsrc(kProductListType, kProductListId), nullptr);
	EXPECT_EQ(ReplaceAppRsrc('strs', 27, "x", 2), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(ReplaceAppText(27, "x"), B_ENTRY_NOT_FOUND);
	EXPECT_EQ((char*)FindAppText(27), nullptr);
	BFile file;
	BResources resources;
	EXPECT_EQ(OpenAppResources(&file, &resources, B_READ_ONLY), B_ENTRY_NOT_FOUND);

	// A missing file gives an empty list, not null, so callers can go through it without a check.
	BList* list = ProductEntry::GetResourceList();
	ASSERT_NE(list, nullptr);
	EXPECT_TRUE(list->IsEmpty());
	// Saving an empty list succeeds even without a file; one entry is enough to turn the same call
	// into an error.
	EXPECT_EQ(ProductEntry::SaveResourceList(list), B_OK);
	list->AddItem(new ProductEntry);
	EXPECT_EQ(ProductEntry::SaveResourceList(list), B_ENTRY_NOT_FOUND);
	ProductEntry::DeleteList(list);
	// None of the failed writes above may have created the file.
	EXPECT_FALSE(std::filesystem::exists(fRemitto));
}

TEST_F(AppResources, TextsWithAndWithoutNul)
{
	makeRemitto();
	ASSERT_EQ(ReplaceAppText(38, "P.O. Box 4217\nSpringfield"), B_OK);
	// 13 characters, the line break and 11 more make 25; ReplaceAppText stores the ending NUL as
	// well, which gives 26.
	EXPECT_EQ(appResource('strs', 38), std::string("P.O. Box 4217\nSpringfield\0", 26));
	EXPECT_STREQ(FindAppText(38), "P.O. Box 4217\nSpringfield");

	// Six bytes store "Single" with no NUL, so FindAppText must end the text itself instead of
	// reading on past the data.
	ASSERT_EQ(ReplaceAppRsrc('strs', 37, "Single User", 6), B_OK);
	EXPECT_STREQ(FindAppText(37), "Single");
	EXPECT_EQ((char*)FindAppText(36), nullptr);
}

// Save a list, read it back, export one entry and import it into a fresh
// list, all through the Remitto file.
TEST_F(AppResources, ListThroughTheRemittoFile)
{
	makeRemitto();
	BList* list = new BList;
	const char* names[] = {"Pixel Painter", "Star Charts", "Mail Sorter"};
	for (const char* name : names) {
		ProductEntry* entry = new ProductEntry;
		entry->name = name;
		list->AddItem(entry);
	}
	ProductEntry* ranged = (ProductEntry*)list->ItemAt(1);
	// The middle entry gets a range list and a keyword, so that more than the default values has
	// to survive the trip.
	ranged->userPrice = 0;
	ranged->userExtension = "1-9/25,10-49/20";
	ranged->keywordRequired = 1;
	ranged->keyword = "nebula";
	ASSERT_EQ(ProductEntry::SaveResourceList(list), B_OK);
	ProductEntry::DeleteList(list);

	BList* stored = ProductEntry::GetResourceList();
	ASSERT_EQ(stored->CountItems(), 3);
	std::vector<std::string> storedNames;
	for (ProductIter iter(stored); iter; iter++)
		storedNames.push_back((const char*)iter()->name);
	EXPECT_EQ(storedNames, (std::vector<std::string>(names, names + 3)));

	std::string exchange = fFolder.PathOf("Exported Product Entry");
	{
		// The inner block closes the file before Import opens it by its path.
		BFile file(exchange.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(((ProductEntry*)stored->ItemAt(1))->Export(file), B_OK);
	}

	BList* fresh = new BList;
	ProductEntry* imported = new ProductEntry;
	// This name must be overwritten: Import replaces the fields of an existing entry, and the list
	// below holds "Star Charts".
	imported->name = "Imported Entry";
	fresh->AddItem(imported);
	ASSERT_EQ(imported->Import(exchange.c_str()), B_OK);
	EXPECT_EQ(fieldsOf(*imported), fieldsOf(*(ProductEntry*)stored->ItemAt(1)));
	EXPECT_STREQ(imported->userExtension, "1-9/25,10-49/20");
	EXPECT_STREQ(imported->keyword, "nebula");

	ASSERT_EQ(ProductEntry::SaveResourceList(fresh), B_OK);
	ProductEntry::DeleteList(fresh);
	ProductEntry::DeleteList(stored);
	stored = ProductEntry::GetResourceList();
	// One and not four: saving replaces the stored list and does not add to it.
	ASSERT_EQ(stored->CountItems(), 1);
	EXPECT_STREQ(((ProductEntry*)stored->ItemAt(0))->name, "Star Charts");
	ProductEntry::DeleteList(stored);
}

TEST_F(AppResources, ReadOnlyRemittoIsStillRead)
{
	makeRemitto();
	BList list;
	ProductEntry entry;
	entry.name = "Read Only";
	// The entry is on the stack, so this list must not be given to DeleteList.
	list.AddItem(&entry);
	ASSERT_EQ(ProductEntry::SaveResourceList(&list), B_OK);
	ASSERT_EQ(ReplaceAppText(27, "Germany-(DEM)-1.62"), B_OK);
	std::string before = readFile(fRemitto);
	ASSERT_EQ(chmod(fRemitto.c_str(), 0444), 0);
	// The folder is closed as well, so that a new file cannot be put in the place of the read-only
	// one.
	ASSERT_EQ(chmod(fFolder.Path().c_str(), 0555), 0);

	// File permissions do not hold root back, so root checks in a child
	// that has given its privileges up.
	auto check = [&list]() {
		BList* stored = ProductEntry::GetResourceList();
		int count = stored->CountItems();
		ProductEntry::DeleteList(stored);
		if (count != 1)
			return 1;
		if (FindAppText(27) == nullptr)
			return 2;
		if (ReplaceAppRsrc('strs', 27, "x", 2) != B_PERMISSION_DENIED)
			return 3;
		if (ProductEntry::SaveResourceList(&list) != B_PERMISSION_DENIED)
			return 4;
		return 0;
	};
	// Besides 1 to 4 this can be 100, when the child could not give up its privileges, or 101,
	// when it did not exit normally.
	int result = runWithoutPrivileges(check);
	EXPECT_EQ(result, 0) << "1, 2: not read; 3, 4: written or another status";
	EXPECT_EQ(readFile(fRemitto), before);
}

// The file the program was started with replaces the one beside the
// executable for every access, until the default is chosen again.
TEST_F(AppResources, ChosenRemittoFile)
{
	makeRemitto();
	ASSERT_EQ(ReplaceAppText(29, "beside"), B_OK);
	std::filesystem::create_directory(fFolder.PathOf("work"));
	std::string chosen = fFolder.PathOf("work/My Remitto");
	writeFile(chosen, "");

	SetRemittoPath(chosen.c_str());
	entry_ref ref;
	ASSERT_EQ(GetRemittoRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "My Remitto");
	// The text is in the default file but not in the chosen one; reading must not fall back.
	EXPECT_EQ((char*)FindAppText(29), nullptr);
	ASSERT_EQ(ReplaceAppText(29, "chosen"), B_OK);
	BList list;
	ProductEntry entry;
	entry.name = "Chosen";
	list.AddItem(&entry);
	ASSERT_EQ(ProductEntry::SaveResourceList(&list), B_OK);
	BList* stored = ProductEntry::GetResourceList();
	ASSERT_EQ(stored->CountItems(), 1);
	EXPECT_STREQ(((ProductEntry*)stored->ItemAt(0))->name, "Chosen");
	ProductEntry::DeleteList(stored);

	SetRemittoPath(nullptr);
	EXPECT_STREQ(FindAppText(29), "beside");
	stored = ProductEntry::GetResourceList();
	// The list saved above went to the chosen file alone, so the default one still has none.
	EXPECT_TRUE(stored->IsEmpty());
	ProductEntry::DeleteList(stored);

	// A relative choice is taken from the folder current when it is made.
	std::filesystem::path before = std::filesystem::current_path();
	// The folder is current just while the path is set. Reading after the change back shows that
	// the path was made absolute at that moment.
	std::filesystem::current_path(fFolder.PathOf("work"));
	SetRemittoPath("My Remitto");
	std::filesystem::current_path(before);
	EXPECT_STREQ(FindAppText(29), "chosen");

	// A chosen file that is missing is not replaced by the default one.
	SetRemittoPath(fFolder.PathOf("work/missing").c_str());
	EXPECT_EQ((char*)FindAppText(29), nullptr);
	EXPECT_EQ(ReplaceAppText(29, "x"), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("work/missing")));
}

// A replacement with a check shows it what is stored now and stores only
// when it agrees; a refusal changes nothing.
TEST_F(AppResources, ReplacementAsksItsCheckFirst)
{
	makeRemitto();
	std::vector<std::string> seen;
	// Makes a check with a fixed answer that records what it was shown. The answer is captured by
	// value because the inner lambda outlives the call that made it; seen is shared by reference.
	auto check = [&](bool answer) {
		return [&seen, answer](const void* data, size_t size) {
			// Nothing is stored yet on the first replacement, so the check gets null data.
			seen.push_back(data != nullptr ? std::string((const char*)data, size) : "(none)");
			return answer;
		};
	};

	EXPECT_EQ(ReplaceAppRsrc('strs', 30, "first", 6, nullptr, check(true)), B_OK);
	std::string before = readFile(fRemitto);
	EXPECT_EQ(ReplaceAppRsrc('strs', 30, "second", 7, nullptr, check(false)), B_CANCELED);
	// The whole file is compared, so a refusal may not even rewrite it with the same contents.
	EXPECT_EQ(readFile(fRemitto), before);
	EXPECT_EQ(ReplaceAppRsrc('strs', 30, "third", 6, nullptr, check(true)), B_OK);

	// The third check sees "first" again and not "second", as the refused data was never stored.
	EXPECT_EQ(seen,
		(std::vector<std::string>{"(none)", std::string("first\0", 6), std::string("first\0", 6)}));
	EXPECT_EQ(appResource('strs', 30), std::string("third\0", 6));
}
