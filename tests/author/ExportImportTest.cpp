#include "AuthorTestSupport.h"

#include <Entry.h>
#include <File.h>
#include <FilePanel.h>

namespace {

const char kFooFile[] = "Some words before the entry\n"
						"ProductEntry Begin\n"
						"ProductEntry Name: Foo\n"
						"ProductEntry Author: Bob Example\n"
						"ProductEntry UserPrice: 0\n"
						"ProductEntry UserExtension: 1-9/20,10-49/15\n"
						"ProductEntry SitePrice: 90\n"
						"ProductEntry ResponseRequired: 1\n"
						"ProductEntry Keyword: open sesame\n"
						"ProductEntry End\n";

BMessage refsFor(const std::vector<std::string>& paths)
{
	BMessage message(B_REFS_RECEIVED);
	for (const std::string& path : paths) {
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		message.AddRef("refs", &ref);
	}
	return message;
}

} // namespace

class ExportImportTest : public AuthorTest {
protected:
	// Presses a button that commits and opens a panel; the panel on show.
	BFilePanel* panelAfter(BButton* button)
	{
		click(button);
		settle();
		BFilePanel* panel = BPrivate::last_file_panel();
		EXPECT_NE(panel, nullptr);
		if (panel != nullptr) {
			EXPECT_TRUE(panel->IsShowing());
		}
		return panel;
	}

	void choose(BFilePanel* panel, const std::string& path)
	{
		ASSERT_EQ(BPrivate::file_panel_choose(panel, path.c_str()), B_OK);
		// The choice comes through the window's queue.
		settle();
	}

	// What Export writes for entry, through a file of its own.
	std::string exportedText(ProductEntry& entry)
	{
		std::string path = fFolder.PathOf("reference");
		BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		EXPECT_EQ(entry.Export(file), B_OK);
		file.Unset();
		return readFile(path);
	}
};

TEST_F(ExportImportTest, ExportWritesTheCommittedEntryThroughOnePanel)
{
	open({makeEntry("Cool App"), makeEntry("Tool")});
	retype(fViews.fields[kSite], "150");
	BFilePanel* panel = panelAfter(fViews.exportButton);
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->PanelMode(), B_SAVE_PANEL);

	// An existing longer file holds only the export afterwards; edits typed
	// while the panel is open are not part of it.
	std::string target = fFolder.PathOf("entry.txt");
	writeFile(target, std::string(20000, 'x'));
	retype(fViews.fields[kSite], "175");
	choose(panel, target);
	EXPECT_FALSE(panel->IsShowing());
	ProductEntry expected(*entryAt(fList, 0));
	expected.sitePrice = 150;
	std::string text = readFile(target);
	EXPECT_EQ(text, exportedText(expected));
	EXPECT_NE(text.find("ProductEntry SitePrice: 150\n"), std::string::npos);

	// The second export shows the same panel again.
	retype(fViews.fields[kSite], "150");
	EXPECT_EQ(panelAfter(fViews.exportButton), panel);
	choose(panel, fFolder.PathOf("again.txt"));
	EXPECT_EQ(readFile(fFolder.PathOf("again.txt")), text);
	EXPECT_EQ(fAlerts.Shown(), 0);
}

TEST_F(ExportImportTest, ExportStopsWhenValidationStops)
{
	open({makeEntry("Cool App")});
	retype(fViews.fields[kSite], "0");
	fAlerts.Expect(kQ7, 1);
	click(fViews.exportButton);
	settle();
	BFilePanel* panel = BPrivate::last_file_panel();
	EXPECT_TRUE(panel == nullptr || !panel->IsShowing());
}

TEST_F(ExportImportTest, ExportFailuresAreTold)
{
	open({makeEntry("Cool App")});
	std::string folderAsName = fFolder.PathOf("taken");
	std::filesystem::create_directory(folderAsName);
	struct Row {
		const char* label;
		std::string directory;
		const char* name;
		const char* alert;
	};
	std::vector<Row> rows = {
		{"missing folder", fFolder.PathOf("missing"), "entry.txt", kNoDirectoryAlert},
		{"name of a folder", fFolder.Path(), "taken", kNoFileAlert},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fAlerts.Expect(row.alert, 0);
		BPrivate::reset_beep_count();
		entry_ref directory;
		ASSERT_EQ(get_ref_for_path(row.directory.c_str(), &directory), B_OK);
		BMessage save(B_SAVE_REQUESTED);
		save.AddRef("directory", &directory);
		save.AddString("name", row.name);
		fWindow->PostMessage(&save);
		settle();
		EXPECT_EQ(BPrivate::beep_count(), 1);
		ASSERT_NE(fAlerts.Last(), nullptr);
		EXPECT_EQ(fAlerts.Last()->type, B_STOP_ALERT);
		EXPECT_EQ(fAlerts.Last()->buttons, std::vector<std::string>{"OK"});
		EXPECT_EQ(fAlerts.Last()->title, "");
	}
	EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("missing")));
	EXPECT_TRUE(std::filesystem::is_directory(folderAsName));
}

// A file whose third Write (the Name line) fails.
class FullFile : public BFile {
public:
	ssize_t Write(const void* buffer, size_t size) override
	{
		if (++fCalls == 3)
			return B_DEVICE_FULL;
		return InitCheck() == B_OK ? BFile::Write(buffer, size) : (ssize_t)size;
	}

private:
	int fCalls = 0;
};

// Once the window is there, a write that fails during an export is told
// with one beep and an alert naming the file.
TEST_F(ExportImportTest, AFailedExportWriteIsTold)
{
	open({makeEntry("Cool App")});
	struct Row {
		const char* label;
		const char* name; // null: a file that has none
		const char* alert;
	};
	const Row rows[] = {
		{"named file", "failing export.txt",
			"An error occurred while writing to file 'failing export.txt'."},
		{"file without a name", nullptr, "An error occurred while writing to the file."},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		FullFile file;
		if (row.name != nullptr) {
			ASSERT_EQ(file.SetTo(fFolder.PathOf(row.name).c_str(),
						  B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE),
				B_OK);
		}
		fAlerts.Expect(row.alert, 0);
		int32 shown = fAlerts.Shown();
		BPrivate::reset_beep_count();
		ProductEntry entry;
		EXPECT_EQ(entry.Export(file), B_DEVICE_FULL);
		EXPECT_EQ(fAlerts.Shown(), shown + 1);
		EXPECT_EQ(BPrivate::beep_count(), 1);
		ASSERT_NE(fAlerts.Last(), nullptr);
		EXPECT_EQ(fAlerts.Last()->type, B_STOP_ALERT);
		EXPECT_EQ(fAlerts.Last()->buttons, std::vector<std::string>{"OK"});
		EXPECT_EQ(fAlerts.Last()->title, "");
	}
}

// With no product there is nothing to export: a beep, and no file.
TEST_F(ExportImportTest, ExportWithoutAProductWritesNothing)
{
	open({});
	// Nothing is marked, so nothing is committed or asked.
	BPrivate::reset_beep_count();
	click(fViews.exportButton);
	settle();
	EXPECT_EQ(BPrivate::beep_count(), 1);

	entry_ref here;
	ASSERT_EQ(get_ref_for_path(fFolder.Path().c_str(), &here), B_OK);
	locked([&] { fWindow->SaveRequested(here, "entry.txt"); });
	EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("entry.txt")));
}

// A window deleted without being asked to close takes its panels with it.
TEST_F(ExportImportTest, AWindowDeletedUnaskedTakesItsPanelsAlong)
{
	open({makeEntry("Cool App")});
	ASSERT_NE(panelAfter(fViews.exportButton), nullptr);
	ASSERT_NE(panelAfter(fViews.importButton), nullptr);

	BMessenger gone(fWindow);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	fWindow = nullptr;
	ASSERT_TRUE(BPrivate::run_until([&] { return !gone.IsValid(); }));
	EXPECT_EQ(BPrivate::last_file_panel(), nullptr);
}

TEST_F(ExportImportTest, ImportAddsTheFileAsANewProduct)
{
	open({makeEntry("Cool App")});
	std::string path = fFolder.PathOf("foo.txt");
	writeFile(path, kFooFile);
	BFilePanel* panel = panelAfter(fViews.importButton);
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->PanelMode(), B_OPEN_PANEL);
	choose(panel, path);

	// The menu names the product by the name the file gives it.
	EXPECT_EQ(labelsOf(fViews.menu), (std::vector<std::string>{"Cool App", "Foo"}));
	EXPECT_EQ(fViews.menu->FindMarkedIndex(), 1);
	EXPECT_STREQ(fViews.menu->Superitem()->Label(), "Foo");
	EXPECT_EQ(fieldText(kAuthor), "Bob Example");
	EXPECT_EQ(fieldText(kSingle), "1-9/20,10-49/15");
	EXPECT_EQ(fieldText(kSite), "90");
	// Fields the file leaves out keep a new entry's defaults.
	EXPECT_EQ(fieldText(kComment), "Version 1.0 (or whatever)");
	EXPECT_EQ(fieldText(kWorld), "1000");
	EXPECT_EQ(fViews.boxes[kAnyResponse]->Value(), 1);
	EXPECT_FALSE(fViews.boxes[kEmailResponse]->IsEnabled());

	// The second import commits the imported entry, then reuses the panel.
	fAlerts.Expect(kQ2, 0);
	EXPECT_EQ(panelAfter(fViews.importButton), panel);
	ASSERT_EQ(BPrivate::file_panel_cancel(panel), B_OK);

	fAlerts.Expect(kQ2, 0);
	ASSERT_TRUE(closeWith(fViews.ok));
	ASSERT_EQ(fList->CountItems(), 2);
	ProductEntry* imported = entryAt(fList, 1);
	EXPECT_STREQ(imported->name, "Foo");
	EXPECT_STREQ(imported->keyword, "open sesame");
	EXPECT_STREQ(imported->userExtension, "1-9/20,10-49/15");
	EXPECT_EQ(imported->sitePrice, 90);
}

TEST_F(ExportImportTest, OfTwoFilesOnlyTheFirstIsImported)
{
	open({makeEntry("Cool App")});
	std::string foo = fFolder.PathOf("foo.txt");
	writeFile(foo, kFooFile);
	std::string other = fFolder.PathOf("other.txt");
	writeFile(other, "ProductEntry Begin\nProductEntry Author: Other\nProductEntry End\n");
	BFilePanel* panel = panelAfter(fViews.importButton);
	ASSERT_NE(panel, nullptr);
	choose(panel, foo + "\n" + other);
	EXPECT_EQ(fViews.menu->CountItems(), 2);
	EXPECT_EQ(fieldText(kAuthor), "Bob Example");
}

TEST_F(ExportImportTest, AFailedImportBeepsAndLeavesTheListAsItWas)
{
	open({makeEntry("Cool App"), makeEntry("Tool")});
	std::string folder = fFolder.PathOf("a folder");
	std::filesystem::create_directory(folder);
	struct Row {
		const char* label;
		BMessage message;
	};
	std::vector<Row> rows;
	rows.push_back({"a folder, which cannot be read", refsFor({folder})});
	BMessage missing(B_REFS_RECEIVED);
	entry_ref gone(fFolder.Path().c_str(), "no such file");
	missing.AddRef("refs", &gone);
	rows.push_back({"a file that does not exist", missing});
	rows.push_back({"no reference at all", BMessage(B_REFS_RECEIVED)});

	for (Row& row : rows) {
		SCOPED_TRACE(row.label);
		BPrivate::reset_beep_count();
		fWindow->PostMessage(&row.message);
		settle();
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_EQ(labelsOf(fViews.menu), (std::vector<std::string>{"Cool App", "Tool"}));
		// The menu marks the last product, and the form shows it.
		EXPECT_EQ(fViews.menu->FindMarkedIndex(), 1);
		EXPECT_EQ(fieldText(kAuthor), "Author of Tool");
	}
	ASSERT_TRUE(closeWith(fViews.ok));
	EXPECT_EQ(fList->CountItems(), 2);
}

// A file opened with the application is imported only once the form has
// been committed; when validation stops, nothing is imported.
TEST_F(ExportImportTest, OpenFileCommitsTheFormBeforeImporting)
{
	open({makeEntry("Cool App")});
	std::string path = fFolder.PathOf("foo.txt");
	writeFile(path, kFooFile);
	BMessage refs = refsFor({path});

	retype(fViews.fields[kSite], "0");
	fAlerts.Expect(kQ7, 1);
	locked([&] { fWindow->OpenFile(&refs); });
	settle();
	EXPECT_EQ(fViews.menu->CountItems(), 1);
	EXPECT_EQ(fieldText(kSite), "0");

	retype(fViews.fields[kSite], "125");
	locked([&] { fWindow->OpenFile(&refs); });
	settle();
	EXPECT_EQ(labelsOf(fViews.menu), (std::vector<std::string>{"Cool App", "Foo"}));
	EXPECT_EQ(fieldText(kAuthor), "Bob Example");

	fAlerts.Expect(kQ2, 0);
	ASSERT_TRUE(closeWith(fViews.ok));
	EXPECT_EQ(entryAt(fList, 0)->sitePrice, 125);
	EXPECT_STREQ(entryAt(fList, 1)->name, "Foo");
}

// The imported product's menu item names it as the record will store it
// and the next start will show it: the file's name cut to what the record
// keeps, an empty name as empty, or "Imported Entry" when the file gives
// no name, which the entry then keeps.
TEST_F(ExportImportTest, TheImportedProductIsLabelledByItsStoredName)
{
	struct Row {
		const char* label;
		std::string nameLine;
		std::string menuLabel;
		std::string storedName;
	};
	std::string longName = "Forty Bytes Long Product Name Ending Here";
	std::vector<Row> rows = {
		{"no name line", "", "Imported Entry", "Imported Entry"},
		{"an empty name", "ProductEntry Name: \n", "", ""},
		{"a name longer than the record keeps", "ProductEntry Name: " + longName + "\n",
			longName.substr(0, 31), longName.substr(0, 31)},
		{"a name cut before a character", "ProductEntry Name: " + std::string(30, 'x') + "\u00e9\n",
			std::string(30, 'x'), std::string(30, 'x')},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		open({makeEntry("Cool App")});
		std::string path = fFolder.PathOf("entry.txt");
		writeFile(path,
			"ProductEntry Begin\n" + row.nameLine
				+ "ProductEntry Author: Bob\nProductEntry Comment: About it\nProductEntry End\n");
		BFilePanel* panel = panelAfter(fViews.importButton);
		ASSERT_NE(panel, nullptr);
		choose(panel, path);
		ASSERT_EQ(fViews.menu->CountItems(), 2);
		EXPECT_EQ(std::string(fViews.menu->ItemAt(1)->Label()), row.menuLabel);
		EXPECT_EQ(std::string(fViews.menu->Superitem()->Label()), row.menuLabel);

		ASSERT_TRUE(closeWith(fViews.ok));
		BList* stored = ProductEntry::GetResourceList();
		ASSERT_EQ(stored->CountItems(), 2);
		EXPECT_EQ(textOf(entryAt(stored, 1)->name), row.storedName);
		ProductEntry::DeleteList(stored);
		for (int32 i = 0; i < fList->CountItems(); i++)
			delete entryAt(fList, i);
		fList->MakeEmpty();
	}
}
