#ifndef ADMIN_TEST_SUPPORT_H
#define ADMIN_TEST_SUPPORT_H

#include <AdminWindow.h>
#include <AppDefs.h>
#include <AppResources.h>
#include <Application.h>
#include <File.h>
#include <KitPrivate.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <ResourceFile.h>
#include <Resources.h>
#include <Roster.h>
#include <ScrollView.h>
#include <TextView.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Stands for the author window: counts the 'awgn' it is told and the
// markers a test posts to learn that everything posted before has arrived.
class ParentWindow : public BWindow {
public:
	static constexpr uint32 kMarker = 'mark';

	explicit ParentWindow(BRect frame = BRect(100, 80, 580, 440)) :
		BWindow(frame, "Parent", B_TITLED_WINDOW, 0)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgWindowGone)
			fGoneCount++;
		else if (message->what == kMarker)
			fMarkers++;
		else
			BWindow::MessageReceived(message);
	}

	int32 fGoneCount = 0;
	int32 fMarkers = 0;
};

// Ends a window the way its owner would and waits until it is gone.
inline void quitWindow(BWindow* window)
{
	BMessenger messenger(window);
	if (window->Lock())
		window->Quit();
	EXPECT_TRUE(BPrivate::run_until([&] { return !messenger.IsValid(); }));
}

// Closes a window through its queue, as its close box does, and waits until
// it is gone.
inline void closeWindow(BWindow* window)
{
	BMessenger messenger(window);
	window->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(BPrivate::run_until([&] { return !messenger.IsValid(); }));
}

// The views of an administration window, found through the view tree.
struct AdminViews {
	explicit AdminViews(BWindow* window)
	{
		bar = dynamic_cast<BMenuBar*>(window->ChildAt(0));
		scroll = dynamic_cast<BScrollView*>(window->ChildAt(1));
		menu = bar != nullptr ? bar->SubmenuAt(0) : nullptr;
		text = scroll != nullptr ? dynamic_cast<BTextView*>(scroll->Target()) : nullptr;
	}

	BMenuBar* bar = nullptr;
	BMenu* menu = nullptr;
	BScrollView* scroll = nullptr;
	BTextView* text = nullptr;
};

// The application's executable stands in a temporary folder, with an empty
// Remitto file beside it, and a shown parent window.
class AdminTest : public testing::Test {
protected:
	void SetUp() override
	{
		fExecutable = fFolder.PathOf("pelcor-author");
		writeFile(fExecutable, "");
		BPrivate::set_executable_path_for_testing(fExecutable.c_str());
		fRemitto = fFolder.PathOf(kRemittoAppName);
		writeFile(fRemitto, "");
		fParent = new ParentWindow();
		fParent->Show();
	}

	void TearDown() override
	{
		if (fAdmin != nullptr)
			quitWindow(fAdmin);
		if (fParent != nullptr)
			quitWindow(fParent);
		BPrivate::set_executable_path_for_testing(nullptr);
	}

	// Makes and shows the administration window of fParent.
	AdminWindow* openAdmin()
	{
		fAdmin = new AdminWindow(fParent);
		fAdmin->Show();
		return fAdmin;
	}

	// Closes it through its queue; the pointer is gone afterwards.
	void closeAdmin()
	{
		closeWindow(fAdmin);
		fAdmin = nullptr;
	}

	// Posts a Text menu choice; a negative index leaves the field out.
	void postChoice(int32 index)
	{
		BMessage choice('awch');
		if (index >= 0)
			choice.AddInt32("index", index);
		fAdmin->PostMessage(&choice);
	}

	// Waits until the Text menu marks exactly the item at index.
	bool waitMarked(int32 index)
	{
		AdminViews views(fAdmin);
		return BPrivate::run_until([&] {
			int32 marked = 0;
			for (int32 i = 0; i < views.menu->CountItems(); i++)
				marked += views.menu->ItemAt(i)->IsMarked() ? 1 : 0;
			return marked == 1 && views.menu->FindMarkedIndex() == index;
		});
	}

	// Puts bytes as resource (kAdminTextType, id) of the Remitto file, as
	// they are.
	void putRsrc(int32 id, const std::string& bytes)
	{
		ASSERT_EQ(ReplaceAppRsrc(kAdminTextType, id, bytes.data(), bytes.size()), B_OK);
	}

	// The bytes of resource (kAdminTextType, id), "<none>" when missing.
	std::string storedRsrc(int32 id)
	{
		size_t size = 0;
		void* data = FindAppRsrc(kAdminTextType, id, &size);
		std::string bytes = data != nullptr ? std::string((const char*)data, size) : "<none>";
		free(data);
		return bytes;
	}

	// Shows text, then stores it as text index, as the window does.
	void saveShown(int32 index, const std::string& text)
	{
		AdminViews views(fAdmin);
		ASSERT_TRUE(fAdmin->Lock());
		views.text->SetText(text.c_str());
		fAdmin->SaveText(index);
		fAdmin->Unlock();
	}

	// Loads text index and returns what the view shows.
	std::string loadShown(int32 index)
	{
		AdminViews views(fAdmin);
		EXPECT_TRUE(fAdmin->Lock());
		fAdmin->SetupText(index);
		std::string shown = views.text->Text();
		fAdmin->Unlock();
		return shown;
	}

	TempFolder fFolder;
	std::string fExecutable;
	std::string fRemitto;
	ParentWindow* fParent = nullptr;
	AdminWindow* fAdmin = nullptr;
};

#endif // ADMIN_TEST_SUPPORT_H
