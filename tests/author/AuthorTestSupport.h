#ifndef AUTHOR_TEST_SUPPORT_H
#define AUTHOR_TEST_SUPPORT_H

#include <Alert.h>
#include <AlignedText.h>
#include <AppDefs.h>
#include <AppResources.h>
#include <Application.h>
#include <AuthorWindow.h>
#include <Beep.h>
#include <Button.h>
#include <CheckBox.h>
#include <KitPrivate.h>
#include <List.h>
#include <Looper.h>
#include <MenuItem.h>
#include <MenuPrivate.h>
#include <Message.h>
#include <Messenger.h>
#include <PopUpMenu.h>
#include <ProductEntry.h>
#include <Roster.h>
#include <SimpleRequest.h>
#include <TextView.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "TestFiles.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

inline std::string textOf(const char* text)
{
	return text != nullptr ? text : "<null>";
}

// Stands for the application: records what the author window posts and, as
// the application does, stores its list in the Remitto file on 'awgn' with
// "list" true.
class OwnerLooper : public BLooper {
public:
	explicit OwnerLooper(BList* list) :
		BLooper("owner"),
		fList(list)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fCodes.push_back(message->what);
		if (message->what == kMsgWindowGone) {
			bool list = false;
			fListFlags.push_back(message->FindBool(kAuthorWindowList, &list) == B_OK ? list : -1);
			if (list)
				fSaveStatus = ProductEntry::SaveResourceList(fList);
		}
	}

	bool QuitRequested() override
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fCodes.push_back(B_QUIT_REQUESTED);
		return false;
	}

	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fCodes;
	}
	std::vector<int> ListFlags()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fListFlags;
	}
	status_t SaveStatus()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fSaveStatus;
	}

private:
	std::mutex fMutex;
	BList* fList;
	std::vector<uint32> fCodes;
	std::vector<int> fListFlags;
	status_t fSaveStatus = 1;
};

// The window under test, with a marker message that tells the test when
// everything posted before it has been handled.
class TestAuthorWindow : public AuthorWindow {
public:
	static constexpr uint32 kMarker = 'mark';

	TestAuthorWindow(BLooper* owner, BList* products) :
		AuthorWindow(owner, products)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMarker)
			fMarkers++;
		else
			AuthorWindow::MessageReceived(message);
	}

	int32 fMarkers = 0;
};

// The parts of the window the tests look at.
struct AuthorViews {
	explicit AuthorViews(BWindow* window = nullptr)
	{
		if (window == nullptr)
			return;
		background = window->ChildAt(0);
		productBox = background != nullptr ? background->ChildAt(0) : nullptr;
		detailsBox = background != nullptr ? background->ChildAt(1) : nullptr;
		bar = productBox != nullptr ? dynamic_cast<BMenu*>(productBox->ChildAt(0)) : nullptr;
		menu = bar != nullptr ? dynamic_cast<BPopUpMenu*>(bar->SubmenuAt(0)) : nullptr;
		add = buttonIn(productBox, "Add");
		remove = buttonIn(productBox, "Delete");
		rename = buttonIn(productBox, "Rename");
		const char* labels[] = {"Any Response", "E-Mail Response", "Postal Response",
			"Registration Code", "Required Keyword"};
		for (int32 i = 0; i < 5; i++)
			boxes[i] = dynamic_cast<BCheckBox*>(controlIn(detailsBox, labels[i]));
		ok = dynamic_cast<BButton*>(window->FindView("ok"));
		cancel = dynamic_cast<BButton*>(window->FindView("cancel"));
		importButton = dynamic_cast<BButton*>(window->FindView("import"));
		exportButton = dynamic_cast<BButton*>(window->FindView("export"));
		admin = dynamic_cast<BButton*>(window->FindView("cash"));
		const char* names[] = {"author", "comment", "single", "site", "world", "code"};
		for (int32 i = 0; i < 6; i++)
			fields[i] = dynamic_cast<BTextView*>(window->FindView(names[i]));
	}

	static BControl* controlIn(BView* parent, const char* label)
	{
		for (int32 i = 0; parent != nullptr && i < parent->CountChildren(); i++) {
			BControl* control = dynamic_cast<BControl*>(parent->ChildAt(i));
			if (control != nullptr && strcmp(control->Label(), label) == 0)
				return control;
		}
		return nullptr;
	}
	static BButton* buttonIn(BView* parent, const char* label)
	{
		return dynamic_cast<BButton*>(controlIn(parent, label));
	}

	BView* background = nullptr;
	BView* productBox = nullptr;
	BView* detailsBox = nullptr;
	BMenu* bar = nullptr;
	BPopUpMenu* menu = nullptr;
	BButton* add = nullptr;
	BButton* remove = nullptr;
	BButton* rename = nullptr;
	BCheckBox* boxes[5] = {};
	BButton* ok = nullptr;
	BButton* cancel = nullptr;
	BButton* importButton = nullptr;
	BButton* exportButton = nullptr;
	BButton* admin = nullptr;
	// author, comment, single, site, world, code.
	BTextView* fields[6] = {};
};

// The validation questions of the details form, as the user reads them.
inline constexpr char kQ1[] =
	"The Author entry looks like the default string which is entered when you click the "
	"Add button. Click Continue if that's okay, or click Stop if you want to change it.";
inline constexpr char kQ2[] =
	"The Comment entry looks like the default string which is entered when you click the "
	"Add button. Click Continue if that's okay, or click Stop if you want to change it.";
inline constexpr char kQ3[] =
	"You should check your entry for the single user license. It appears you wanted to "
	"enter a range for a price, but I wasn't able to figure it out. It should have the "
	"form \"x-y/z\" where x is the low end of the range, y is the high end, and z is the "
	"price for the product when the quantity selected is between those two.";
inline constexpr char kQ4[] =
	"One of your single user license ranges overlaps with another. This may cause "
	"unexpected results when the user is selecting single user licenses.";
inline constexpr char kQ5[] = "Do you really want to enter zero for the single user license price?";
inline constexpr char kQ6[] = "Do you really want to enter zero for the single license price?";
inline constexpr char kQ7[] = "Do you really want to enter zero for the site license price?";
inline constexpr char kQ8[] = "Do you really want to enter zero for the world license price?";
inline constexpr char kQ9[] =
	"Every product should have a code registered with Pelcor which is at least two "
	"characters long. Do you really want to enter an empty string?";

// The alerts of the export and import panels' failures.
inline constexpr char kNoDirectoryAlert[] =
	"Oops, couldn't find the directory where you requested the file be saved. Please try "
	"again with a different directory.";
inline constexpr char kNoFileAlert[] =
	"Oops, couldn't open the file you requested. Please try again with a different "
	"directory or name.";

enum { kAuthor, kComment, kSingle, kSite, kWorld, kCode };
enum { kAnyResponse, kEmailResponse, kPostalResponse, kCodeRequiredBox, kKeywordRequiredBox };

// An entry with texts and prices that no validation question asks about.
inline ProductEntry* makeEntry(const char* name, int32 userPrice = 20, const char* range = nullptr)
{
	ProductEntry* entry = new ProductEntry;
	entry->name = name;
	entry->author = (std::string("Author of ") + name).c_str();
	entry->comment = (std::string("About ") + name).c_str();
	entry->productCode = "PRCD";
	entry->userPrice = userPrice;
	entry->userExtension = range != nullptr ? range : "";
	entry->sitePrice = 300;
	entry->worldPrice = 4000;
	return entry;
}

// The labels of the menu's items, in order.
inline std::vector<std::string> labelsOf(BMenu* menu)
{
	std::vector<std::string> labels;
	for (int32 i = 0; i < menu->CountItems(); i++)
		labels.push_back(menu->ItemAt(i)->Label());
	return labels;
}

inline ProductEntry* entryAt(BList* list, int32 index)
{
	return static_cast<ProductEntry*>(list->ItemAt(index));
}

// Replaces a field's text the way a user does: select all, then type.
inline void retype(BTextView* field, const char* utf8)
{
	QWidget* widget = BPrivate::view_focus_widget(field);
	QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClick(widget, Qt::Key_Backspace);
	typeText(widget, utf8);
}

inline void click(BView* control)
{
	QTest::mouseClick(BPrivate::view_focus_widget(control), Qt::LeftButton);
}

// The request dialog on show, or null.
inline SimpleRequest* shownRequest()
{
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		SimpleRequest* request = dynamic_cast<SimpleRequest*>(be_app->WindowAt(i));
		if (request != nullptr && !request->IsHidden())
			return request;
	}
	return nullptr;
}

// Answers the next request dialog once it shows: records its default text,
// types answer over it and presses OK (confirm) or Cancel.
class RequestAnswer {
public:
	RequestAnswer(const char* answer, bool confirm) :
		fAnswer(answer),
		fConfirm(confirm)
	{
		fTimer.setInterval(5);
		QObject::connect(&fTimer, &QTimer::timeout, [this] { poll(); });
		fTimer.start();
	}

	bool Answered() const { return fAnswered; }
	const std::string& DefaultText() const { return fDefault; }

private:
	void poll()
	{
		SimpleRequest* request = shownRequest();
		if (request == nullptr || fAnswered)
			return;
		fTimer.stop();
		fAnswered = true;
		BTextView* field = dynamic_cast<BTextView*>(request->FindView("text"));
		fDefault = field != nullptr ? field->Text() : "<no field>";
		if (field != nullptr)
			retype(field, fAnswer.c_str());
		BView* background = request->ChildAt(0);
		BButton* button = AuthorViews::buttonIn(background, fConfirm ? "OK" : "Cancel");
		if (button != nullptr)
			click(button);
	}

	std::string fAnswer;
	bool fConfirm;
	bool fAnswered = false;
	std::string fDefault;
	QTimer fTimer;
};

// Every test has an executable path in a temporary folder with a Remitto
// file beside it, an owner that records, scripted alerts and a count of
// beeps; the window it opens is closed at the end.
class AuthorTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(fFolder.Path().empty());
		fExecutable = fFolder.PathOf("pelcor-author");
		writeFile(fExecutable, "");
		BPrivate::set_executable_path_for_testing(fExecutable.c_str());
		fRemitto = fFolder.PathOf(kRemittoAppName);
		writeFile(fRemitto, "");
		fList = new BList;
		fOwner = new OwnerLooper(fList);
		fOwner->Run();
		BPrivate::reset_beep_count();
	}

	void TearDown() override
	{
		if (fWindow != nullptr) {
			closeWith(nullptr);
		}
		for (BWindow* window : fOtherWindows) {
			BMessenger messenger(window);
			if (messenger.IsValid() && window->Lock())
				window->Quit();
			EXPECT_TRUE(BPrivate::run_until([&] { return !messenger.IsValid(); }));
		}
		BMessenger owner(fOwner);
		if (fOwner->Lock())
			fOwner->Quit();
		EXPECT_TRUE(BPrivate::run_until([&] { return !owner.IsValid(); }));
		ProductEntry::DeleteList(fList);
		BPrivate::set_executable_path_for_testing(nullptr);
		EXPECT_TRUE(fAlerts.Failures().empty()) << fAlerts.Failures().front();
		EXPECT_EQ(fAlerts.Remaining(), 0);
		EXPECT_FALSE(AlignedText::HasTabList());
	}

	// Opens the window on the given entries (taken into the owner's list)
	// and waits until it shows the first of them.
	TestAuthorWindow* open(std::vector<ProductEntry*> entries)
	{
		for (ProductEntry* entry : entries)
			fList->AddItem(entry);
		fWindow = new TestAuthorWindow(fOwner, fList);
		fWindow->Show();
		fViews = AuthorViews(fWindow);
		settle();
		return fWindow;
	}

	// Waits until the window has handled everything posted to it so far,
	// and what that posted in turn.
	void settle()
	{
		for (int32 round = 0; round < 2; round++) {
			int32 expected = fWindow->fMarkers + 1;
			fWindow->PostMessage(TestAuthorWindow::kMarker);
			ASSERT_TRUE(BPrivate::run_until([&] { return fWindow->fMarkers >= expected; }));
		}
	}

	// Runs code with the window locked, as its own handlers run.
	template<typename Code> auto locked(Code code)
	{
		struct Unlocker {
			BWindow* window;
			~Unlocker() { window->Unlock(); }
		};
		fWindow->Lock();
		Unlocker unlocker{fWindow};
		return code();
	}

	// Posts a close request from source (null: the platform's own) and waits
	// until the owner has been told to quit; false when the window stayed.
	bool closeWith(BView* source)
	{
		BMessenger messenger(fWindow);
		BMessage request(B_QUIT_REQUESTED);
		if (source != nullptr)
			request.AddPointer("source", source);
		fWindow->PostMessage(&request);
		settleOrGone(messenger);
		if (messenger.IsValid())
			return false;
		fWindow = nullptr;
		return BPrivate::run_until([&] {
			std::vector<uint32> codes = fOwner->Codes();
			return !codes.empty() && codes.back() == B_QUIT_REQUESTED;
		});
	}

	void settleOrGone(const BMessenger& messenger)
	{
		int32 expected = fWindow->fMarkers + 1;
		fWindow->PostMessage(TestAuthorWindow::kMarker);
		BPrivate::run_until([&] { return !messenger.IsValid() || fWindow->fMarkers >= expected; });
	}

	std::string fieldText(int32 which) { return fViews.fields[which]->Text(); }

	void setField(int32 which, const char* text)
	{
		locked([&] { fViews.fields[which]->SetText(text); });
	}

	// Fills the form with values no question asks about.
	void fillValidForm()
	{
		setField(kAuthor, "Someone");
		setField(kComment, "Something");
		setField(kSingle, "20");
		setField(kSite, "300");
		setField(kWorld, "4000");
		setField(kCode, "PRCD");
	}

	TempFolder fFolder;
	std::string fExecutable;
	std::string fRemitto;
	BList* fList = nullptr;
	OwnerLooper* fOwner = nullptr;
	TestAuthorWindow* fWindow = nullptr;
	AuthorViews fViews;
	std::vector<BWindow*> fOtherWindows;
	BPrivate::ScriptedAlerts fAlerts;
};

#endif // AUTHOR_TEST_SUPPORT_H
