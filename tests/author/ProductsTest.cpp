/*
 * Drives the product commands of the author window: adding, deleting, renaming and switching
 * products, the response check boxes and the administration window. A test sets up the answers to
 * alerts and name requests first, then clicks, posts a message or triggers a menu item, and lets
 * the window's queue run before it looks at the menu and the form. Where the stored result
 * matters, the window is closed with OK and the entries in the shared list are read. In the alert
 * answers, 0 goes on and 1 stops the command.
 */
#include "AuthorTestSupport.h"

#include <AdminWindow.h>

// With no product there is no form to commit, so Add skips the validation that Delete runs on the
// same empty window.
TEST_F(AuthorTest, AddOnAnEmptyListAsksOnlyForTheName)
{
	open({});
	// Has to exist before the click, because it answers the name request that the click brings up.
	// The flag says whether the name is accepted or cancelled.
	RequestAnswer answer("Tool", true);
	click(fViews.add);
	ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
	settle();
	EXPECT_EQ(answer.DefaultText(), "Cool App");
	EXPECT_EQ(fAlerts.Shown(), 0);
	EXPECT_EQ(labelsOf(fViews.menu), std::vector<std::string>{"Tool"});
	EXPECT_STREQ(fViews.menu->Superitem()->Label(), "Tool");
	// The new entry's defaults are in the form.
	EXPECT_EQ(fieldText(kAuthor), "Your Name");
	EXPECT_EQ(fieldText(kComment), "Version 1.0 (or whatever)");
	EXPECT_EQ(fieldText(kSingle), "10");
	EXPECT_EQ(fieldText(kSite), "200");
	EXPECT_EQ(fieldText(kWorld), "1000");
	EXPECT_EQ(fieldText(kCode), "XXYY");
	// One product is left in the list, and the last one cannot be deleted.
	EXPECT_FALSE(fViews.remove->IsEnabled());
}

// Runs Add three times over the same questionable author: stopped at the question, cancelled at
// the name, and carried through. 'addp' is the message the Add button sends.
TEST_F(AuthorTest, AddValidatesFirstAndKeepsNoEditOfTheShownProduct)
{
	open({makeEntry("Cool App")});
	// Stop on the first question: no name is asked, nothing is added.
	setField(kAuthor, "Your Name");
	fAlerts.Expect(kQ1, 1);
	fWindow->PostMessage('addp');
	settle();
	EXPECT_EQ(shownRequest(), nullptr);
	EXPECT_EQ(fViews.menu->CountItems(), 1);

	// Continue, then cancel the name: nothing is added either.
	fAlerts.Expect(kQ1, 0);
	{
		// The inner scope ends this answer before the next one is set up.
		RequestAnswer answer("ignored", false);
		fWindow->PostMessage('addp');
		ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
		settle();
	}
	EXPECT_EQ(fViews.menu->CountItems(), 1);

	// Continue and name it: the new product is marked and shown, and the
	// first one kept its last committed author.
	fAlerts.Expect(kQ1, 0);
	{
		RequestAnswer answer("Tool", true);
		fWindow->PostMessage('addp');
		ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
		settle();
	}
	EXPECT_EQ(labelsOf(fViews.menu), (std::vector<std::string>{"Cool App", "Tool"}));
	EXPECT_EQ(fViews.menu->FindMarkedIndex(), 1);
	EXPECT_TRUE(fViews.remove->IsEnabled());
	EXPECT_EQ(fieldText(kAuthor), "Your Name");

	// Switching away commits the new product's form, and its untouched defaults raise two
	// questions of their own.
	fAlerts.Expect(kQ1, 0);
	fAlerts.Expect(kQ2, 0);
	BPrivate::menu_item_action(fViews.menu->ItemAt(0))->trigger();
	settle();
	EXPECT_EQ(fViews.menu->FindMarkedIndex(), 0);
	// Going on past the question let Add proceed, but did not write "Your Name" into the first
	// product.
	EXPECT_EQ(fieldText(kAuthor), "Author of Cool App");
}

// The mark keeps its index, so the product that slides into the gap is shown. Only when the last
// one goes does it step back: deleting index 1 of three marks 1 again, now "Game", while deleting
// index 2 marks 1.
TEST_F(AuthorTest, DeleteMarksANeighbour)
{
	struct Row {
		const char* label;
		int32 marked;
		std::vector<std::string> remaining;
		int32 newMarked;
		const char* shownAuthor;
		bool deleteEnabled;
	};
	std::vector<Row> rows = {
		{"middle of three", 1, {"Cool App", "Game"}, 1, "Author of Game", true},
		{"last of three", 2, {"Cool App", "Tool"}, 1, "Author of Tool", true},
		{"first of three", 0, {"Tool", "Game"}, 0, "Author of Tool", true},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		open({makeEntry("Cool App"), makeEntry("Tool"), makeEntry("Game")});
		// Opening already marks index 0, so only the other rows need a switch.
		if (row.marked != 0) {
			BPrivate::menu_item_action(fViews.menu->ItemAt(row.marked))->trigger();
			settle();
		}
		ASSERT_EQ(fViews.menu->FindMarkedIndex(), row.marked);
		click(fViews.remove);
		settle();
		EXPECT_EQ(labelsOf(fViews.menu), row.remaining);
		EXPECT_EQ(fViews.menu->FindMarkedIndex(), row.newMarked);
		EXPECT_EQ(fieldText(kAuthor), row.shownAuthor);
		EXPECT_EQ(fViews.remove->IsEnabled(), row.deleteEnabled);

		// Down to one: Delete is disabled.
		fWindow->PostMessage('delp');
		settle();
		EXPECT_EQ(fViews.menu->CountItems(), 1);
		EXPECT_FALSE(fViews.remove->IsEnabled());

		// OK hands back what is left, in order.
		ASSERT_TRUE(closeWith(fViews.ok));
		// Three products less two deletions.
		ASSERT_EQ(fList->CountItems(), 1);
		for (int32 i = 0; i < fList->CountItems(); i++)
			delete entryAt(fList, i);
		fList->MakeEmpty();
	}
}

// The questions are asked even though the form belongs to the product about to go; stopping leaves
// both products in place.
TEST_F(AuthorTest, DeleteAsksTheQuestionsFirstAndStopCancelsIt)
{
	open({makeEntry("Cool App"), makeEntry("Tool")});
	setField(kAuthor, "Your Name");
	fAlerts.Expect(kQ1, 1);
	fWindow->PostMessage('delp');
	settle();
	EXPECT_EQ(fViews.menu->CountItems(), 2);
	EXPECT_EQ(fAlerts.Shown(), 1);
}

// Delete is enabled on an empty list and still runs the validation. Each question is answered with
// 0, so the command gets to its end and has to cope with having no marked item.
TEST_F(AuthorTest, DeleteOnAnEmptyListValidatesAndDeletesNothing)
{
	open({});
	EXPECT_TRUE(fViews.remove->IsEnabled());
	// The empty form reads as zero prices and an empty code.
	fAlerts.Expect("Do you really want to enter zero for the single user license price?", 0);
	fAlerts.Expect("Do you really want to enter zero for the single license price?", 0);
	fAlerts.Expect(kQ7, 0);
	fAlerts.Expect("Do you really want to enter zero for the world license price?", 0);
	fAlerts.Expect("Every product should have a code registered with Pelcor which is at least "
				   "two characters long. Do you really want to enter an empty string?",
		0);
	click(fViews.remove);
	settle();
	EXPECT_EQ(fViews.menu->CountItems(), 0);
	EXPECT_STREQ(fViews.menu->Superitem()->Label(), "(None)");
}

TEST_F(AuthorTest, RenameChangesItemTitleAndEntryWithoutValidating)
{
	open({makeEntry("Cool App"), makeEntry("Game")});
	// A form that would be questioned: Rename does not validate.
	setField(kSite, "0");
	// The request proposes the current name, which is checked below as the default text.
	RequestAnswer answer("Tool", true);
	click(fViews.rename);
	ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
	settle();
	EXPECT_EQ(answer.DefaultText(), "Cool App");
	EXPECT_EQ(fAlerts.Shown(), 0);
	EXPECT_EQ(labelsOf(fViews.menu), (std::vector<std::string>{"Tool", "Game"}));
	EXPECT_STREQ(fViews.menu->Superitem()->Label(), "Tool");

	// A cancelled rename changes nothing.
	{
		RequestAnswer cancelled("Other", false);
		click(fViews.rename);
		ASSERT_TRUE(BPrivate::run_until([&] { return cancelled.Answered(); }));
		settle();
	}
	EXPECT_STREQ(fViews.menu->ItemAt(0)->Label(), "Tool");

	// OK does validate, unlike Rename, so the zero price has to go before closing or it would
	// raise a question this test has no answer for.
	setField(kSite, "300");
	ASSERT_TRUE(closeWith(fViews.ok));
	// The new name has reached the entry itself, not just its menu item.
	EXPECT_STREQ(entryAt(fList, 0)->name, "Tool");
	EXPECT_STREQ(entryAt(fList, 1)->name, "Game");
}

// The typed name has 36 characters, 26 letters and 10 digits. The cut at 31 keeps the letters and
// the first five digits, "01234".
TEST_F(AuthorTest, RenameRequestTakesAtMost31Bytes)
{
	open({makeEntry("Cool App")});
	RequestAnswer answer("abcdefghijklmnopqrstuvwxyz0123456789", true);
	click(fViews.rename);
	ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
	settle();
	EXPECT_STREQ(fViews.menu->ItemAt(0)->Label(), "abcdefghijklmnopqrstuvwxyz01234");
}

// The form is written to the product being left before the chosen one is loaded.
TEST_F(AuthorTest, SwitchingProductsCommitsTheFormIntoThePreviousOne)
{
	open({makeEntry("Cool App"), makeEntry("Tool")});
	retype(fViews.fields[kSite], "150");
	BPrivate::menu_item_action(fViews.menu->ItemAt(1))->trigger();
	settle();
	EXPECT_EQ(fViews.menu->FindMarkedIndex(), 1);
	EXPECT_EQ(fieldText(kAuthor), "Author of Tool");
	// The other product's own price, not the 150 just typed.
	EXPECT_EQ(fieldText(kSite), "300");

	BPrivate::menu_item_action(fViews.menu->ItemAt(0))->trigger();
	settle();
	EXPECT_EQ(fieldText(kSite), "150");
}

// A refused switch marks the previous product again, so that a later
// commit cannot write this form into the product that was chosen.
TEST_F(AuthorTest, RefusedSwitchMarksThePreviousProductAgain)
{
	open({makeEntry("Cool App"), makeEntry("Tool")});
	retype(fViews.fields[kSite], "0");
	fAlerts.Expect(kQ7, 1);
	BPrivate::menu_item_action(fViews.menu->ItemAt(1))->trigger();
	settle();
	EXPECT_EQ(fViews.menu->FindMarkedIndex(), 0);
	EXPECT_STREQ(fViews.menu->Superitem()->Label(), "Cool App");
	EXPECT_EQ(fieldText(kAuthor), "Author of Cool App");
	// The refused value stays in the form, where the user can correct it.
	EXPECT_EQ(fieldText(kSite), "0");

	retype(fViews.fields[kSite], "99");
	ASSERT_TRUE(closeWith(fViews.ok));
	ASSERT_EQ(fList->CountItems(), 2);
	// The corrected price lands in the first product, while the one that was refused keeps its
	// 300.
	EXPECT_EQ(entryAt(fList, 0)->sitePrice, 99);
	EXPECT_STREQ(entryAt(fList, 1)->author, "Author of Tool");
	EXPECT_EQ(entryAt(fList, 1)->sitePrice, 300);
}

TEST_F(AuthorTest, AnyResponseDisablesAndClearsTheOtherTwo)
{
	open({makeEntry("Cool App")});
	BCheckBox* any = fViews.boxes[kAnyResponse];
	BCheckBox* email = fViews.boxes[kEmailResponse];
	BCheckBox* postal = fViews.boxes[kPostalResponse];
	click(email);
	click(postal);
	// E-mail and postal can be on together; only the first box excludes them.
	ASSERT_TRUE(BPrivate::run_until([&] { return email->Value() == 1 && postal->Value() == 1; }));

	click(any);
	settle();
	EXPECT_EQ(any->Value(), 1);
	EXPECT_FALSE(email->IsEnabled());
	EXPECT_FALSE(postal->IsEnabled());
	EXPECT_EQ(email->Value(), 0);
	EXPECT_EQ(postal->Value(), 0);

	click(any);
	settle();
	EXPECT_TRUE(email->IsEnabled());
	EXPECT_TRUE(postal->IsEnabled());
	// Enabling a box again does not bring back the value it had before it was cleared.
	EXPECT_EQ(email->Value(), 0);
}

// The second click must find the window that is already open, so the count stays one above the
// start.
TEST_F(AuthorTest, AdminButtonOpensOneAdministrationWindow)
{
	open({makeEntry("Cool App")});
	int32 before = be_app->CountWindows();
	click(fViews.admin);
	settle();
	ASSERT_EQ(be_app->CountWindows(), before + 1);
	click(fViews.admin);
	settle();
	EXPECT_EQ(be_app->CountWindows(), before + 1);

	BWindow* admin = nullptr;
	// The window is looked up by type among the application's windows.
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		if (dynamic_cast<AdminWindow*>(be_app->WindowAt(i)) != nullptr)
			admin = be_app->WindowAt(i);
	}
	ASSERT_NE(admin, nullptr);
	fOtherWindows.push_back(admin);
	// Made while the window exists, so that its survival can be asked later without using the
	// pointer.
	BMessenger adminMessenger(admin);

	// Closing the author window tells the administration window, which
	// stays open until the application quits.
	ASSERT_TRUE(closeWith(fViews.cancel));
	EXPECT_TRUE(adminMessenger.IsValid());
}

// The administration window can be gone before its 'awgn' reaches the author
// window, for instance while an alert of the author window waits for an
// answer; Admin... and closing must then not touch it.
TEST_F(AuthorTest, AdminWindowGoneUntoldIsNotReached)
{
	open({makeEntry("Cool App")});
	int32 before = be_app->CountWindows();
	click(fViews.admin);
	settle();
	ASSERT_EQ(be_app->CountWindows(), before + 1);

	BWindow* admin = nullptr;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		if (dynamic_cast<AdminWindow*>(be_app->WindowAt(i)) != nullptr)
			admin = be_app->WindowAt(i);
	}
	ASSERT_NE(admin, nullptr);
	// Quit deletes the window and leaves the pointer dangling; the messenger can still tell when
	// it has gone.
	BMessenger gone(admin);
	// Quit without QuitRequested: the author window is never told.
	ASSERT_TRUE(admin->Lock());
	admin->Quit();
	ASSERT_TRUE(BPrivate::run_until([&] { return !gone.IsValid(); }));
	// Back at the starting count, so the increase after the next click proves that a new window
	// was opened.
	ASSERT_EQ(be_app->CountWindows(), before);

	click(fViews.admin);
	settle();
	ASSERT_EQ(be_app->CountWindows(), before + 1);
	BWindow* reopened = nullptr;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		if (dynamic_cast<AdminWindow*>(be_app->WindowAt(i)) != nullptr)
			reopened = be_app->WindowAt(i);
	}
	ASSERT_NE(reopened, nullptr);
	fOtherWindows.push_back(reopened);
	BMessenger adminMessenger(reopened);

	ASSERT_TRUE(closeWith(fViews.cancel));
	// Closing the author window leaves the reopened window alive too.
	EXPECT_TRUE(adminMessenger.IsValid());
}
