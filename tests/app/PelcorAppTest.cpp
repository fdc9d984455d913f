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

#include <AdminWindow.h>
#include <AppResources.h>
#include <MenuItem.h>
#include <MenuPrivate.h>
#include <PopUpMenu.h>
#include <ProductEntry.h>
#include <ResourceFile.h>

#include <PelcorApp.h>

#include <QAction>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
		SetRemittoPath(nullptr);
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
		if (!BPrivate::run_until([&] { return author != nullptr && author->TextLength() > 0; }))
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

	// Runs the application as main does, with arguments as its command
	// line. drive runs once the loop has started; the application quits
	// when it returns, unless it has already.
	void run(const std::vector<std::string>& arguments, const std::function<void()>& drive)
	{
		fArguments = arguments;
		BPrivate::set_arguments_for_testing(&fArguments);
		fApp = new PelcorApp;
		QTimer::singleShot(0, [&] {
			drive();
			if (!BPrivate::app_is_quitting())
				fApp->Quit();
		});
		fApp->Run();
	}

	// The author window on show, or null.
	static BWindow* authorWindow()
	{
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			BWindow* window = be_app->WindowAt(i);
			if (window->FindView("ok") != nullptr && !window->IsHidden())
				return window;
		}
		return nullptr;
	}

	// The author window that came back in place of gone, once it shows
	// site (null: whatever it shows); null before.
	static BWindow* authorWindowAfter(BWindow* gone, const char* site = nullptr)
	{
		BWindow* window = authorWindow();
		if (window == nullptr || window == gone
			|| (site != nullptr && text(window, "site") != site))
			return nullptr;
		return window;
	}

	static AdminWindow* adminWindow()
	{
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			if (AdminWindow* admin = dynamic_cast<AdminWindow*>(be_app->WindowAt(i)))
				return admin;
		}
		return nullptr;
	}

	// The text view of the administration window.
	static BTextView* adminText(BWindow* admin)
	{
		BTextView* found = nullptr;
		std::function<void(BView*)> search = [&](BView* view) {
			for (int32 i = 0; found == nullptr && i < view->CountChildren(); i++) {
				found = dynamic_cast<BTextView*>(view->ChildAt(i));
				if (found == nullptr)
					search(view->ChildAt(i));
			}
		};
		for (int32 i = 0; found == nullptr && i < admin->CountChildren(); i++) {
			found = dynamic_cast<BTextView*>(admin->ChildAt(i));
			if (found == nullptr)
				search(admin->ChildAt(i));
		}
		return found;
	}

	static int32 adminWindowCount()
	{
		int32 count = 0;
		for (int32 i = 0; i < be_app->CountWindows(); i++)
			count += dynamic_cast<AdminWindow*>(be_app->WindowAt(i)) != nullptr;
		return count;
	}

	static BPopUpMenu* productMenu(BWindow* window)
	{
		BMenu* bar = dynamic_cast<BMenu*>(window->ChildAt(0)->ChildAt(0)->ChildAt(0));
		return bar != nullptr ? dynamic_cast<BPopUpMenu*>(bar->SubmenuAt(0)) : nullptr;
	}

	static std::string text(BWindow* window, const char* name)
	{
		BTextView* field = dynamic_cast<BTextView*>(window->FindView(name));
		return field != nullptr ? field->Text() : "<no field>";
	}

	// Another program leaves at path a file whose resources cannot be
	// parsed, so nothing can be stored into it.
	static void damage(const std::string& path)
	{
		writeFile(path, std::string("RS\0\0", 4) + std::string(100, 'x'));
	}

	// The alert a store into the damaged file at path shows.
	static std::string storeFailure(const std::string& path)
	{
		return "The product entries could not be stored in the Remitto file '" + path
			+ "': Bad data. Your edits are still in the window: press OK to try again, or "
			  "Cancel to leave without storing them.";
	}

	// Another program stores list (taken over) into the Remitto file.
	void storeElsewhere(std::vector<ProductEntry*> entries)
	{
		BList list;
		for (ProductEntry* entry : entries)
			list.AddItem(entry);
		ASSERT_EQ(ProductEntry::SaveResourceList(&list), B_OK);
		for (ProductEntry* entry : entries)
			delete entry;
	}

	std::filesystem::path fFolder;
	std::string fRemitto;
	std::vector<std::string> fArguments;
	PelcorApp* fApp = nullptr;
};

const char kChangedQuestion[] = "' was changed by another program after it was opened. Store your "
								"product list over those changes?";

TEST_F(PelcorAppTest, OkStoresTheEditsAndEndsTheProgram)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	click(window, "ok");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));

	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
}

TEST_F(PelcorAppTest, CancelStoresNothing)
{
	std::string before = readFile(fRemitto);
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	click(window, "cancel");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));

	EXPECT_EQ(readFile(fRemitto), before);
}

// A store that fails keeps the program and the edits: the user is told
// which file and why, and gets the window back on the confirmed list.
TEST_F(PelcorAppTest, AFailedStoreIsReportedAndTheWindowOpensAgain)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");

	damage(fRemitto);
	BPrivate::ScriptedAlerts alerts;
	alerts.Expect(storeFailure(fRemitto).c_str(), 0);
	int32 beeps = BPrivate::beep_count();
	click(window, "ok");
	ASSERT_TRUE(BPrivate::run_until([&] { return alerts.Shown() == 1; }));
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
	EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
	EXPECT_EQ(alerts.Last()->type, B_STOP_ALERT);

	// The quit that followed the failed store was refused: a new window
	// shows the confirmed edits.
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::run_until([&] {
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
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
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
	ASSERT_TRUE(BPrivate::run_until([&] { return BPrivate::beep_count() == beeps + 1; }));

	// One file: a new product, shown in the form.
	BMessage one(B_REFS_RECEIVED);
	one.AddRef("refs", &ref);
	be_app->PostMessage(&one);
	BTextView* site = dynamic_cast<BTextView*>(window->FindView("site"));
	ASSERT_TRUE(BPrivate::run_until([&] { return strcmp(site->Text(), "75") == 0; }));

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
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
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
	ASSERT_TRUE(BPrivate::run_until([&] { return !gone.IsValid(); }));
	ASSERT_TRUE(BPrivate::run_until([&] { return BPrivate::beep_count() == beeps + 1; }));
	EXPECT_EQ(be_app->CountWindows(), 0);
}

} // namespace

namespace {

// Started with an exchange file, the program imports it as a new product
// once the window shows the first one: the first product is never
// committed from a form that was never filled, and nothing is asked.
TEST_F(PelcorAppTest, AFileOnTheCommandLineIsImportedWithoutTouchingTheFirstProduct)
{
	std::string exchange = (fFolder / "entry.txt").string();
	std::ofstream(exchange) << "ProductEntry Begin: \nProductEntry Name: Foo\n"
							   "ProductEntry Author: Bob\nProductEntry Comment: About Foo\n"
							   "ProductEntry ProductCode: FOOO\nProductEntry SitePrice: 75\n"
							   "ProductEntry End: \n";
	BPrivate::ScriptedAlerts alerts;
	std::string label;
	run({exchange}, [&] {
		BWindow* window = nullptr;
		ASSERT_TRUE(BPrivate::run_until([&] {
			window = authorWindow();
			return window != nullptr && text(window, "author") == "Bob";
		}));
		label = productMenu(window)->Superitem()->Label();
		click(window, "ok");
		ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
	});
	EXPECT_EQ(alerts.Shown(), 0) << alerts.Last()->text;
	EXPECT_EQ(label, "Foo");

	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second", "Foo"}));
	EXPECT_EQ(prices, (std::vector<int32>{200, 300, 75}));
	BList* stored = ProductEntry::GetResourceList();
	ProductEntry* first = (ProductEntry*)stored->ItemAt(0);
	ASSERT_NE(first, nullptr);
	EXPECT_STREQ(first->author, "Ada Lovelace");
	EXPECT_STREQ(first->productCode, "ADAL");
	ProductEntry::DeleteList(stored);
}

// A file named on the command line that cannot be read gets the beep of a
// failed import and a line on standard error; nothing is imported.
TEST_F(PelcorAppTest, AFileOnTheCommandLineThatCannotBeReadBeepsAndSaysSo)
{
	std::string folder = (fFolder / "a folder").string();
	std::filesystem::create_directory(folder);
	struct Row {
		std::string path;
		std::string message;
	};
	std::string missing = (fFolder / "missing.txt").string();
	std::vector<Row> rows = {
		{missing, "pelcor-author: cannot read '" + missing + "': No such file or directory\n"},
		{folder, "pelcor-author: cannot read '" + folder + "' as a product entry file\n"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path);
		BPrivate::reset_beep_count();
		testing::internal::CaptureStderr();
		std::vector<std::string> labels;
		run({row.path}, [&] {
			ASSERT_TRUE(BPrivate::run_until([] { return BPrivate::beep_count() == 1; }));
			BWindow* window = authorWindow();
			ASSERT_NE(window, nullptr);
			// Whatever is still queued has been handled once the form shows.
			ASSERT_TRUE(BPrivate::run_until([&] { return text(window, "author") != ""; }));
			BPopUpMenu* menu = productMenu(window);
			for (int32 i = 0; i < menu->CountItems(); i++)
				labels.push_back(menu->ItemAt(i)->Label());
			click(window, "cancel");
			ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
		});
		std::string error = testing::internal::GetCapturedStderr();
		EXPECT_NE(error.find(row.message), std::string::npos) << error;
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_EQ(labels, (std::vector<std::string>{"First", "Second"}));
		delete fApp;
		fApp = nullptr;
	}
}

// Another program's product list, stored while the window was open, is
// not overwritten without asking: Cancel brings the window back with the
// edits, Store stores them over it.
TEST_F(PelcorAppTest, OkAsksBeforeStoringOverAnotherProgramsList)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	storeElsewhere({makeEntry("First", 200), makeEntry("Second", 300), makeEntry("Third", 400)});

	BPrivate::ScriptedAlerts alerts;
	std::string question = "The Remitto file '" + fRemitto + kChangedQuestion;
	alerts.Expect(question.c_str(), 0);
	int32 beeps = BPrivate::beep_count();
	click(window, "ok");
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::run_until([&] {
		return alerts.Shown() == 1 && (again = authorWindowAfter(window, "150")) != nullptr;
	}));
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
	EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
	EXPECT_EQ(alerts.Last()->type, B_WARNING_ALERT);
	EXPECT_EQ(storedNames(nullptr), (std::vector<std::string>{"First", "Second", "Third"}));

	alerts.Expect(question.c_str(), 1);
	click(again, "ok");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
	EXPECT_EQ(alerts.Shown(), 2);
	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
}

// A list another program stores while the question is open is not the
// one the user chose to store over: the store, which checks again with
// the file locked, asks about it in turn, and Cancel keeps it.
TEST_F(PelcorAppTest, AListStoredWhileTheQuestionIsOpenIsAskedAboutInTurn)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	replaceText(window, "site", "150");
	storeElsewhere({makeEntry("First", 200), makeEntry("Second", 300), makeEntry("Third", 400)});

	BPrivate::ScriptedAlerts alerts;
	std::string question = "The Remitto file '" + fRemitto + kChangedQuestion;
	std::vector<std::string> texts;
	alerts.SetAnswerer([&](const BPrivate::SeenAlert& alert) {
		texts.push_back(alert.text);
		if (texts.size() > 1)
			return (int32)0;
		// Another program stores while the user reads the first question.
		storeElsewhere({makeEntry("Other", 500)});
		return (int32)1;
	});
	click(window, "ok");
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::run_until([&] {
		return texts.size() == 2 && (again = authorWindowAfter(window, "150")) != nullptr;
	}));
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
	EXPECT_EQ(texts, (std::vector<std::string>{question, question}));
	EXPECT_EQ(storedNames(nullptr), (std::vector<std::string>{"Other"}));

	// Accepting that one stores the edits over it.
	alerts.SetAnswerer([&](const BPrivate::SeenAlert& alert) {
		texts.push_back(alert.text);
		return (int32)1;
	});
	click(again, "ok");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
	EXPECT_EQ(texts.size(), 3u);
	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
}

// Changes that leave the stored product list as it was read lose nothing,
// so OK stores without asking.
TEST_F(PelcorAppTest, ChangesThatKeepTheStoredListAreNotQuestioned)
{
	struct Row {
		const char* label;
		std::function<void()> change;
	};
	std::vector<Row> rows = {
		{"an administrative text stored", [&] { ASSERT_EQ(ReplaceAppText(28, "Call us"), B_OK); }},
		{"the same list stored again",
			[&] {
				storeElsewhere({makeEntry("First", 200), makeEntry("Second", 300)});
			}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		BWindow* window = start();
		ASSERT_NE(window, nullptr);
		replaceText(window, "site", "150");
		row.change();
		BPrivate::ScriptedAlerts alerts;
		click(window, "ok");
		ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
		EXPECT_EQ(alerts.Shown(), 0) << alerts.Last()->text;
		std::vector<int32> prices;
		EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
		EXPECT_EQ(prices, (std::vector<int32>{150, 300}));
		delete fApp;
		fApp = nullptr;
		storeElsewhere({makeEntry("First", 200), makeEntry("Second", 300)});
	}
}

// When OK fails to store with the administration window open, the author
// window that comes back keeps that one administration window, and shows
// the product that was on show.
TEST_F(PelcorAppTest, AFailedStoreKeepsTheAdministrationWindowAndTheProductOnShow)
{
	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	BPopUpMenu* menu = productMenu(window);
	ASSERT_NE(menu, nullptr);
	BPrivate::menu_item_action(menu->ItemAt(1))->trigger();
	ASSERT_TRUE(BPrivate::run_until([&] { return text(window, "site") == "300"; }));
	replaceText(window, "site", "350");
	click(window, "cash");
	ASSERT_TRUE(BPrivate::run_until([] { return adminWindowCount() == 1; }));

	damage(fRemitto);
	BPrivate::ScriptedAlerts alerts;
	alerts.Expect(storeFailure(fRemitto).c_str(), 0);
	click(window, "ok");
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::run_until([&] {
		return alerts.Shown() == 1 && (again = authorWindowAfter(window, "350")) != nullptr;
	}));
	EXPECT_EQ(productMenu(again)->FindMarkedIndex(), 1);
	EXPECT_STREQ(productMenu(again)->Superitem()->Label(), "Second");

	// "Admin..." brings the one that is open to the front. The window's
	// 'prod', posted after the click, puts the author back once the click
	// has been handled.
	replaceText(again, "author", "");
	click(again, "cash");
	again->PostMessage('prod');
	ASSERT_TRUE(BPrivate::run_until([&] { return text(again, "author") == "Ada Lovelace"; }));
	EXPECT_EQ(adminWindowCount(), 1);

	{
		BFile file(fRemitto.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
	}
	click(again, "ok");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
	EXPECT_EQ(prices, (std::vector<int32>{200, 350}));
}

} // namespace

namespace {

// The Remitto file chosen at start (--remitto) is the one the product list,
// the administrative texts and the failure alert reach; the file beside the
// executable is left alone.
TEST_F(PelcorAppTest, TheChosenRemittoFileIsTheOneReadAndWritten)
{
	std::string chosen = (fFolder / "My Remitto").string();
	std::filesystem::copy_file(fRemitto, chosen);
	std::string besideBefore = readFile(fRemitto);
	SetRemittoPath(chosen.c_str());
	storeElsewhere({makeEntry("Elsewhere", 500)});
	ASSERT_EQ(ReplaceAppText(27, "Dollar-(US)-1.00"), B_OK);

	BWindow* window = start();
	ASSERT_NE(window, nullptr);
	EXPECT_STREQ(productMenu(window)->Superitem()->Label(), "Elsewhere");
	click(window, "cash");
	ASSERT_TRUE(BPrivate::run_until([] { return adminWindowCount() == 1; }));
	AdminWindow* admin = adminWindow();
	ASSERT_NE(admin, nullptr);
	BTextView* rates = adminText(admin);
	ASSERT_NE(rates, nullptr);
	EXPECT_STREQ(rates->Text(), "Dollar (US) 1.00");

	// A store that fails names the chosen file.
	replaceText(window, "site", "550");
	std::string kept = readFile(chosen);
	damage(chosen);
	BPrivate::ScriptedAlerts alerts;
	alerts.Expect(storeFailure(chosen).c_str(), 0);
	click(window, "ok");
	BWindow* again = nullptr;
	ASSERT_TRUE(BPrivate::run_until(
		[&] { return alerts.Shown() == 1 && (again = authorWindowAfter(window)) != nullptr; }));
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();

	writeFile(chosen, kept);
	click(again, "ok");
	ASSERT_TRUE(BPrivate::run_until([] { return be_app->CountWindows() == 0; }));
	std::vector<int32> prices;
	EXPECT_EQ(storedNames(&prices), std::vector<std::string>{"Elsewhere"});
	EXPECT_EQ(prices, std::vector<int32>{550});
	EXPECT_EQ(readFile(fRemitto), besideBefore);
}

} // namespace

namespace {

// A Remitto file shared by a group and stored by a member, with OK or
// through the administration window: the owner is kept when the writer is
// the owner; otherwise the group and mode are kept and standard error says
// that the owner changed, in one line, as the program ends right after.
TEST_F(PelcorAppTest, OkSaysWhenTheOwnerOfTheRemittoFileCouldNotBeKept)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	const uid_t kOwner = 4321, kOtherMember = 4322;
	const gid_t kGroup = 8765;
	ASSERT_EQ(chown(fFolder.c_str(), 0, kGroup), 0);
	ASSERT_EQ(chmod(fFolder.c_str(), 0770), 0);
	const std::string kWarning = "pelcor-author: " + fRemitto
		+ ": written, but its owner could not be kept: it is now yours (with its old group and "
		  "permissions where you belong to the group)\n";

	struct Row {
		const char* label;
		uid_t writer;
		// Null: an administration text is stored, and Cancel stores no list.
		const char* price;
		uid_t ownerAfter;
		bool warned;
	};
	const std::vector<Row> rows = {
		{"stored by its owner", kOwner, "150", kOwner, false},
		{"stored by another member of its group", kOtherMember, "250", kOtherMember, true},
		{"a text stored by another member", kOtherMember, nullptr, kOtherMember, true},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		std::vector<int32> pricesBefore;
		storedNames(&pricesBefore);
		ASSERT_EQ(chown(fRemitto.c_str(), kOwner, kGroup), 0);
		ASSERT_EQ(chmod(fRemitto.c_str(), 0660), 0);
		// Qt keeps its settings and runtime files in a home of the user's own.
		std::string home = (fFolder / ("home-" + std::to_string(row.writer))).string();
		std::filesystem::create_directories(home);
		ASSERT_TRUE(std::filesystem::is_directory(home));
		ASSERT_EQ(chown(home.c_str(), row.writer, row.writer), 0);
		ASSERT_EQ(chmod(home.c_str(), 0700), 0);

		int err[2];
		ASSERT_EQ(pipe(err), 0);
		fflush(nullptr);
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			close(err[0]);
			dup2(err[1], 2);
			gid_t groups[] = {kGroup};
			if (setgroups(1, groups) != 0 || setgid(row.writer) != 0 || setuid(row.writer) != 0)
				_exit(3);
			for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
					 "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
				setenv(variable, home.c_str(), 1);
			BWindow* window = start();
			if (window == nullptr)
				_exit(4);
			if (row.price != nullptr) {
				replaceText(window, "site", row.price);
				click(window, "ok");
			} else {
				click(window, "cash");
				if (!BPrivate::run_until([] { return adminWindowCount() == 1; }))
					_exit(6);
				typeText(BPrivate::view_focus_widget(adminText(adminWindow())), "Euro 0.92");
				click(window, "cancel");
			}
			bool ended = BPrivate::run_until([] { return be_app->CountWindows() == 0; });
			delete fApp;
			fApp = nullptr;
			_exit(ended ? 0 : 5);
		}
		close(err[1]);
		std::string message;
		char buffer[512];
		for (ssize_t count; (count = read(err[0], buffer, sizeof(buffer))) > 0;)
			message.append(buffer, count);
		close(err[0]);
		int result = 0;
		ASSERT_EQ(waitpid(child, &result, 0), child);
		ASSERT_TRUE(WIFEXITED(result));
		EXPECT_EQ(WEXITSTATUS(result), 0) << message;

		size_t warning = message.find(kWarning);
		if (row.warned) {
			EXPECT_NE(warning, std::string::npos) << message;
			EXPECT_EQ(message.find("owner could not be kept", warning + kWarning.size()),
				std::string::npos)
				<< message;
		} else {
			EXPECT_EQ(message.find("owner could not be kept"), std::string::npos) << message;
		}
		struct stat info;
		ASSERT_EQ(stat(fRemitto.c_str(), &info), 0);
		EXPECT_EQ(info.st_uid, row.ownerAfter);
		EXPECT_EQ(info.st_gid, kGroup);
		EXPECT_EQ(info.st_mode & 07777, 0660u);
		std::vector<int32> prices;
		EXPECT_EQ(storedNames(&prices), (std::vector<std::string>{"First", "Second"}));
		if (row.price != nullptr) {
			EXPECT_EQ(prices, (std::vector<int32>{atoi(row.price), 300}));
		} else {
			EXPECT_EQ(prices, pricesBefore);
			EXPECT_STREQ(FindAppText(kFirstAdminTextId), "Euro 0.92");
		}
	}
}

} // namespace

namespace {

// Counts the messages posted to it, to learn that a looper has handled
// everything posted to it before.
class MarkerHandler : public BHandler {
public:
	void MessageReceived(BMessage*) override { fCount++; }

	int32 fCount = 0;
};

// The author window's end ends the program, but an administration window
// holding typing that the Remitto file does not take refuses to go with
// it: the program runs on with that window alone and ends when it closes,
// with the text stored or discarded.
TEST_F(PelcorAppTest, AnAdministrationTextThatCannotBeStoredKeepsTheProgramUntilItCloses)
{
	struct Row {
		const char* name;
		bool mended;
		int32 alerts;
		const char* stored;
	};
	const std::vector<Row> rows = {
		{"stored once the file takes it", true, 1, "Euro 0.92"},
		{"discarded", false, 2, nullptr},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		BPrivate::reset_beep_count();
		std::string kept = readFile(fRemitto);
		BPrivate::ScriptedAlerts alerts;
		std::string unstored =
			"The text 'Cash Exchange Rates' could not be stored in the Remitto file '" + fRemitto
			+ "': Bad data.";
		bool endedWithTheWindow = false;
		run({}, [&] {
			BWindow* window = nullptr;
			ASSERT_TRUE(BPrivate::run_until([&] {
				window = authorWindow();
				return window != nullptr && text(window, "author") != "";
			}));
			click(window, "cash");
			ASSERT_TRUE(BPrivate::run_until([] { return adminWindowCount() == 1; }));
			AdminWindow* admin = adminWindow();
			BTextView* rates = adminText(admin);
			ASSERT_NE(rates, nullptr);
			damage(fRemitto);
			typeText(BPrivate::view_focus_widget(rates), "Euro 0.92");

			alerts.Expect(unstored.c_str(), 1);
			click(window, "cancel");
			ASSERT_TRUE(BPrivate::run_until([&] { return alerts.Shown() == 1; }));
			EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
			// Whatever the application had to do about the refusal is done
			// once this marker has arrived.
			MarkerHandler marker;
			ASSERT_TRUE(be_app->Lock());
			be_app->AddHandler(&marker);
			be_app->Unlock();
			be_app->PostMessage('mark', &marker);
			ASSERT_TRUE(BPrivate::run_until([&] { return marker.fCount == 1; }));
			ASSERT_TRUE(be_app->Lock());
			be_app->RemoveHandler(&marker);
			be_app->Unlock();
			EXPECT_FALSE(BPrivate::app_is_quitting());
			ASSERT_EQ(be_app->CountWindows(), 1);
			ASSERT_EQ(be_app->WindowAt(0), admin);
			EXPECT_STREQ(rates->Text(), "Euro 0.92");

			if (row.mended)
				writeFile(fRemitto, kept);
			else
				alerts.Expect(unstored.c_str(), 0);
			admin->PostMessage(B_QUIT_REQUESTED);
			endedWithTheWindow = BPrivate::run_until(
				[] { return be_app->CountWindows() == 0 && BPrivate::app_is_quitting(); });
		});
		EXPECT_TRUE(endedWithTheWindow);
		EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
		EXPECT_EQ(alerts.Shown(), row.alerts);
		EXPECT_EQ(BPrivate::beep_count(), row.alerts);
		if (row.stored != nullptr)
			EXPECT_STREQ(FindAppText(kFirstAdminTextId), row.stored);
		else
			EXPECT_EQ(readFile(fRemitto).substr(0, 4), std::string("RS\0\0", 4));
		delete fApp;
		fApp = nullptr;
		writeFile(fRemitto, kept);
	}
}

} // namespace
