// The application object with its real author window, on a Remitto file in a
// temporary folder beside a stand-in executable.

#include <Alert.h>
#include <AppDefs.h>
#include <AppKitPrivate.h>
#include <Application.h>
#include <Beep.h>
#include <Button.h>
#include <Entry.h>
#include <File.h>
#include <KitPrivate.h>
#include <List.h>
#include <Message.h>
#include <Resources.h>
#include <Roster.h>
#include <TextView.h>
#include <Window.h>

#include <ProductEntry.h>

#include <PelcorApp.h>

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

ProductEntry* makeEntry(const char* name, int32 sitePrice)
{
	ProductEntry* entry = new ProductEntry;
	entry->name = name;
	entry->author = "Ada Lovelace";
	entry->comment = "Version 2";
	entry->productCode = "ADAL";
	entry->sitePrice = sitePrice;
	return entry;
}

// The names of the products stored in the Remitto file the program uses.
std::vector<std::string> storedNames(std::vector<int32>* sitePrices)
{
	std::vector<std::string> names;
	BList* list = ProductEntry::GetResourceList();
	for (int32 i = 0; i < list->CountItems(); i++) {
		ProductEntry* entry = (ProductEntry*)list->ItemAt(i);
		names.push_back((const char*)entry->name);
		if (sitePrices != nullptr)
			sitePrices->push_back(entry->sitePrice);
	}
	ProductEntry::DeleteList(list);
	return names;
}

class PelcorAppTest : public testing::Test {
protected:
	void SetUp() override
	{
		fFolder = std::filesystem::temp_directory_path() / "pelcor-app-XXXXXX";
		std::string pattern = fFolder.string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fFolder = pattern;
		fRemitto = (fFolder / "Remitto").string();
		std::string executable = (fFolder / "pelcor-author").string();
		BPrivate::set_executable_path_for_testing(executable.c_str());
		BPrivate::set_arguments_for_testing(&fArguments);

		{
			BFile file(fRemitto.c_str(), B_READ_WRITE | B_CREATE_FILE);
			BResources resources(&file);
			ASSERT_EQ(
				resources.AddResource('MIMS', 1, "application/x-vnd.test", 23, "BEOS:APP_SIG"),
				B_OK);
			ASSERT_EQ(resources.Sync(), B_OK);
		}
		BList list;
		list.AddItem(makeEntry("First", 200));
		list.AddItem(makeEntry("Second", 300));
		ASSERT_EQ(ProductEntry::SaveResourceList(&list), B_OK);
		for (int32 i = 0; i < list.CountItems(); i++)
			delete (ProductEntry*)list.ItemAt(i);
		BPrivate::reset_beep_count();
	}

	void TearDown() override
	{
		delete fApp;
		BPrivate::set_executable_path_for_testing(nullptr);
		BPrivate::set_arguments_for_testing(nullptr);
		std::filesystem::remove_all(fFolder);
	}

	// Starts the application and waits for the author window's first
	// message, which shows the first product.
	BWindow* start()
	{
		fApp = new PelcorApp;
		BWindow* window = be_app->CountWindows() > 0 ? be_app->WindowAt(0) : nullptr;
		if (window == nullptr)
			return nullptr;
		BTextView* author = dynamic_cast<BTextView*>(window->FindView("author"));
		if (!BPrivate::RunUntil([&] { return author != nullptr && author->TextLength() > 0; }))
			return nullptr;
		return window;
	}

	void click(BWindow* window, const char* name)
	{
		BView* view = window->FindView(name);
		ASSERT_NE(view, nullptr) << name;
		QTest::mouseClick(BPrivate::view_focus_widget(view), Qt::LeftButton);
	}

	void replaceText(BWindow* window, const char* name, const char* text)
	{
		BTextView* field = dynamic_cast<BTextView*>(window->FindView(name));
		ASSERT_NE(field, nullptr) << name;
		window->Lock();
		field->SetText(text);
		window->Unlock();
	}

	std::filesystem::path fFolder;
	std::string fRemitto;
	std::vector<std::string> fArguments;
	PelcorApp* fApp = nullptr;
};

TEST_F(PelcorAppTest, OkStoresTheEditsAndEndsTheProgram)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	click(window, "ok");
	ASSERT_TRUE(BPrivate::RunUntil([] { return be_app->CountWindows() == 0; }));

	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
}

TEST_F(PelcorAppTest, CancelStoresNothing)
{
	std::string before;
	{
		std::ifstream in(fRemitto, std::ios::binary);
		before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	click(window, "cancel");
	ASSERT_TRUE(BPrivate::RunUntil([] { return be_app->CountWindows() == 0; }));

	std::ifstream in(fRemitto, std::ios::binary);
	std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(after, before);
}

// A store that fails keeps the program and the edits: the user is told
// which file and why, and gets the window back on the confirmed list.
TEST_F(PelcorAppTest, AFailedStoreIsReportedAndTheWindowOpensAgain)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");

	// Another program leaves a file that cannot be written.
	{
		std::ofstream damaged(fRemitto, std::ios::binary | std::ios::trunc);
		damaged << std::string("RS\0\0", 4) << std::string(100, 'x');
	}
	BPrivate::ScriptedAlerts alerts;
	alerts.Expect(
		(std::string("The product entries could not be stored in the Remitto file '") + fRemitto
			+ "': Bad data. Your edits are still in the window: press OK to try "
			  "again, or Cancel to leave without storing them.")
			.c_str(),
		0);
	int32 beeps = BPrivate::beep_count();
	click(window, "ok");
	ASSERT_TRUE(BPrivate::RunUntil([&] { return alerts.Shown() == 1; }));
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
	EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
	EXPECT_EQ(alerts.Last()->type, B_STOP_ALERT);

	// The quit that followed the failed store was refused: a new window
	// shows the confirmed edits.
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::RunUntil([&] {
		if (be_app->CountWindows() != 1 || be_app->WindowAt(0) == window)
			return false;
		again = be_app->WindowAt(0);
		BTextView* site = dynamic_cast<BTextView*>(again->FindView("site"));
		return site != nullptr && strcmp(site->Text(), "150") == 0;
	}));

	// With the file repaired, OK stores the edits.
	{
		BFile file(fRemitto.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
	}
	click(again, "ok");
	ASSERT_TRUE(BPrivate::RunUntil([] { return be_app->CountWindows() == 0; }));
	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
}

TEST_F(PelcorAppTest, OpenedFilesAreImportedOneAtATime)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	std::string exchange = (fFolder / "entry.txt").string();
	std::ofstream(exchange) << "ProductEntry Begin: \nProductEntry Name: Foo\n"
							   "ProductEntry SitePrice: 75\nProductEntry End: \n";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(exchange.c_str(), &ref), B_OK);

	// Two files: a beep, nothing imported.
	BMessage two(B_REFS_RECEIVED);
	two.AddRef("refs", &ref);
	two.AddRef("refs", &ref);
	int32 beeps = BPrivate::beep_count();
	be_app->PostMessage(&two);
	ASSERT_TRUE(BPrivate::RunUntil([&] { return BPrivate::beep_count() == beeps + 1; }));

	// One file: a new product, shown in the form.
	BMessage one(B_REFS_RECEIVED);
	one.AddRef("refs", &ref);
	be_app->PostMessage(&one);
	BTextView* site = dynamic_cast<BTextView*>(window->FindView("site"));
	ASSERT_TRUE(BPrivate::RunUntil([&] { return strcmp(site->Text(), "75") == 0; }));

	// The imported entry keeps the default author and comment, which OK
	// questions.
	BPrivate::ScriptedAlerts alerts;
	alerts.Expect("The Author entry looks like the default string which is entered when you "
				  "click the Add button. Click Continue if that's okay, or click Stop if you "
				  "want to change it.",
		0);
	alerts.Expect("The Comment entry looks like the default string which is entered when you "
				  "click the Add button. Click Continue if that's okay, or click Stop if you "
				  "want to change it.",
		0);
	click(window, "ok");
	ASSERT_TRUE(BPrivate::RunUntil([] { return be_app->CountWindows() == 0; }));
	EXPECT_TRUE(alerts.Failures().empty());
	EXPECT_EQ(alerts.Remaining(), 0);
	EXPECT_EQ(storedNames(nullptr), (std::vector<std::string>{"First", "Second", "Foo"}));
}

} // namespace

namespace {

// A file can be opened with the application after the author window has
// gone but before the application has heard of it: a beep, nothing touched.
TEST_F(PelcorAppTest, AFileOpenedAfterTheWindowHasGoneBeeps)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	std::string exchange = (fFolder / "entry.txt").string();
	std::ofstream(exchange) << "ProductEntry Begin: \nProductEntry Name: Foo\n"
							   "ProductEntry End: \n";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(exchange.c_str(), &ref), B_OK);

	BMessage one(B_REFS_RECEIVED);
	one.AddRef("refs", &ref);
	int32 beeps = BPrivate::beep_count();
	be_app->PostMessage(&one);
	// Gone without QuitRequested, so no 'awgn' reaches the application.
	BMessenger gone(window);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	ASSERT_TRUE(BPrivate::RunUntil([&] { return !gone.IsValid(); }));
	ASSERT_TRUE(BPrivate::RunUntil([&] { return BPrivate::beep_count() == beeps + 1; }));
	EXPECT_EQ(be_app->CountWindows(), 0);
}

} // namespace
