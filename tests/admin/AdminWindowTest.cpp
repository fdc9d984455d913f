/*
 * Drives administration windows and compares what the text view shows, which menu item is marked
 * and what the resources of the Remitto file hold. Some tests call the store and load steps
 * directly under the window's lock, through saveShown and loadShown; others post messages or
 * trigger the menu, then wait until a mark, a stored text or the window's end shows that they were
 * handled. The fixture gives each test a fresh, empty Remitto file, so a text has no resource
 * until the test or the window stores one. Text 0, the rates, is converted between lines and a
 * comma list; the other texts are kept as they are.
 */
#include "AdminTestSupport.h"

#include <AdminMenus.h>
#include <Alert.h>
#include <Beep.h>
#include <Font.h>
#include <MenuPrivate.h>
#include <ResizeText.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <vector>

namespace {

using namespace std::string_literals;

// The resource id of text 0. The text at menu index n has the id kFirstAdminTextId + n.
const int32 kRates = kFirstAdminTextId;

// The window keeps the parent's height, is 120 wider and lies 20 to the right and 20 down. A
// parent from 100,80 to 580,440 gives left 120, top 100, right 580 + 20 + 120 = 720 and bottom 440
// + 20 = 460. The second row shows that a small parent gets no minimum size.
TEST_F(AdminTest, FrameFollowsTheParent)
{
	struct Row {
		BRect parent;
		BRect expected;
	};
	const std::vector<Row> rows = {
		{BRect(100, 80, 580, 440), BRect(120, 100, 720, 460)},
		{BRect(0, 0, 199, 99), BRect(20, 20, 339, 119)},
	};
	for (const Row& row : rows) {
		ParentWindow parent(row.parent);
		BRect frame = AdminWindow::findWindowLocation(&parent);
		SCOPED_TRACE(testing::Message() << row.parent.left << "," << row.parent.top);
		EXPECT_EQ(frame, row.expected);
	}
}

// Loading turns each comma of the rates into a line break and each hyphen into a space. The
// resource is put before the window opens, because a new window loads the rates by itself and the
// text is compared without a wait.
TEST_F(AdminTest, NewWindowShowsTheRatesOnALinePerEntry)
{
	putRsrc(kRates, "Yen-(JPY)-150,Euro 0.92,Hong-Kong-Dollar\0"s);
	openAdmin();
	AdminViews views(fAdmin);
	ASSERT_NE(views.text, nullptr);

	EXPECT_STREQ(fAdmin->Title(), "Administration");
	EXPECT_EQ(fAdmin->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fAdmin->Flags(), 0u);
	// The fixture's parent has the default frame, so this is the first row of
	// FrameFollowsTheParent.
	EXPECT_EQ(fAdmin->Frame(), BRect(120, 100, 720, 460));

	EXPECT_STREQ(views.text->Text(), "Yen (JPY) 150\nEuro 0.92\nHong Kong Dollar");
	int32 start = -1;
	int32 finish = -1;
	// Both start at -1, so a call that filled in nothing would not pass for a caret at 0.
	views.text->GetSelection(&start, &finish);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(finish, 0);
	EXPECT_TRUE(waitMarked(0));
	EXPECT_EQ(fAdmin->findChecked(), 0);
	EXPECT_EQ(fAdmin->CurrentFocus(), views.text);
}

TEST_F(AdminTest, MenuAndViewsAreLaidOutBelowTheBar)
{
	openAdmin();
	AdminViews views(fAdmin);
	ASSERT_NE(views.menu, nullptr);
	ASSERT_NE(views.text, nullptr);

	EXPECT_STREQ(views.menu->Name(), "Text");
	ASSERT_EQ(views.menu->CountItems(), 12);
	// The order of the labels matters beyond their looks: an item's position is the index that a
	// choice carries and that is added to the first resource id.
	for (int32 i = 0; i < 12; i++) {
		BMenuItem* item = views.menu->ItemAt(i);
		SCOPED_TRACE(gAdminStrings[i]);
		EXPECT_STREQ(item->Label(), gAdminStrings[i]);
		EXPECT_EQ(item->Message()->what, kMsgAdminChoose);
		EXPECT_EQ(item->Shortcut(), 0);
		EXPECT_EQ(item->IsMarked(), i == 0);
	}
	EXPECT_STREQ(gAdminStrings[0], "Cash Exchange Rates");
	EXPECT_STREQ(gAdminStrings[11], "Pelcor Shareware Address");
	EXPECT_EQ(views.bar->Layout(), B_ITEMS_IN_ROW);

	BRect bounds = fAdmin->Bounds();
	float menuBottom = views.bar->Frame().bottom;
	EXPECT_EQ(views.bar->Frame().top, 0);
	EXPECT_GT(menuBottom, 0);
	// Frames include their last pixel, so the view's area starts one below the menu bar's bottom,
	// which accounts for the extra 1.
	EXPECT_EQ(views.text->Frame().Height(), bounds.Height() - menuBottom - 1);
	EXPECT_EQ(views.text->Frame().Width(), bounds.Width() - 14);
	BRect textRect = views.text->Bounds();
	textRect.InsetBy(4, 4);
	EXPECT_EQ(views.text->TextRect(), textRect);
	EXPECT_TRUE(views.text->DoesWordWrap());
	EXPECT_TRUE(views.text->IsEditable());
	EXPECT_TRUE(views.text->IsSelectable());
	EXPECT_EQ(views.text->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	// Without this flag the view's FrameResized hook would not be called and the text rectangle
	// would keep its old width.
	EXPECT_TRUE(views.text->Flags() & B_FRAME_EVENTS);
	BFont font;
	views.text->GetFontAndColor(&font, nullptr);
	EXPECT_EQ(font, *be_fixed_font);

	EXPECT_TRUE(views.scroll->HasScrollBar(B_VERTICAL));
	EXPECT_FALSE(views.scroll->HasScrollBar(B_HORIZONTAL));
	EXPECT_EQ(views.scroll->Border(), B_PLAIN_BORDER);
	EXPECT_EQ(views.scroll->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
}

TEST_F(AdminTest, TextRectFollowsTheViewSize)
{
	openAdmin();
	AdminViews views(fAdmin);
	ASSERT_TRUE(fAdmin->Lock());
	// The hook is called by hand with a size the view does not have, which shows that the
	// rectangle comes from the arguments: 300 - 4 = 296 and 200 - 4 = 196.
	views.text->FrameResized(300, 200);
	EXPECT_EQ(views.text->TextRect(), BRect(4, 4, 296, 196));
	fAdmin->Unlock();

	// A larger window grows the view, and with it the text rectangle.
	fAdmin->ResizeBy(60, 40);
	// The view itself kept its real size during the direct call, so its rectangle is out of step
	// until the resize arrives. The limit of 296 rules out the rectangle that the direct call
	// left.
	EXPECT_TRUE(BPrivate::run_until([&] {
		BRect expected = views.text->Bounds();
		expected.InsetBy(4, 4);
		return views.text->TextRect() == expected && expected.right > 296;
	}));
}

// A part in parentheses gets a hyphen on each side by replacing the neighbouring character, not by
// inserting one. In "Yen(JPY)x150" the n and the x are lost, giving "Ye-(JPY)-150". A line break
// next to a part is replaced in the same way and so yields no comma, and a neighbour of several
// UTF-8 bytes becomes a single hyphen. At the start or end of the text nothing is added.
TEST_F(AdminTest, RatesAreStoredWithCommasAndHyphens)
{
	struct Row {
		// Here shown is the text put in the view, and stored is the expected resource without its
		// closing NUL, which the comparison adds.
		const char* name;
		std::string shown;
		std::string stored;
	};
	const std::vector<Row> rows = {
		{"lines become commas", "Euro 0.92\nPound 0.79", "Euro 0.92,Pound 0.79"},
		{"spaces around a part become hyphens", "Yen (JPY) 150", "Yen-(JPY)-150"},
		{"a hyphen away from a part stays a space", "Hong Kong Dollar 7.8", "Hong Kong Dollar 7.8"},
		{"a part at a line start joins the line before", "Yen\n(JPY) 150", "Yen-(JPY)-150"},
		{"a part at a line end joins the next line", "Yen (JPY)\n150", "Yen-(JPY)-150"},
		{"characters touching a part are replaced", "Yen(JPY)x150", "Ye-(JPY)-150"},
		{"a part at the very start", "(JPY) 150", "(JPY)-150"},
		{"a part at the very end", "Yen (JPY)", "Yen-(JPY)"},
		{"lone parentheses", "(", "("},
		{"a lone closing parenthesis", ")", ")"},
		{"an empty part alone", "()", "()"},
		{"a whole character touching a part", "\xC3\x84(x)\xC3\xA9", "-(x)-"},
		{"nothing", "", ""},
	};
	openAdmin();
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		saveShown(0, row.shown);
		// An empty text is stored too, as a lone NUL; the last row would otherwise still find the
		// bytes of the row before it.
		EXPECT_EQ(storedRsrc(kRates), row.stored + '\0');
	}
}

TEST_F(AdminTest, TextsAreLoadedFromWhatIsStored)
{
	struct Row {
		const char* name;
		int32 index;
		std::string stored; // "<none>" for no resource
		std::string shown;
	};
	// The s suffix keeps NULs inside a literal: without it "First\0Virtual\0" would end after
	// "First" before it reached the resource.
	const std::vector<Row> rows = {
		{"rates", 0, "Yen-(JPY)-150,Euro 0.92\0"s, "Yen (JPY) 150\nEuro 0.92"},
		{"rates without a NUL", 0, "a-b,c", "a b\nc"},
		{"missing rates", 0, "<none>", ""},
		{"other text as it is", 4, "Fax-only, please\nthank you\0"s, "Fax-only, please\nthank you"},
		{"text without a NUL", 7, "Visa-card", "Visa-card"},
		{"text up to its first NUL", 9, "First\0Virtual\0"s, "First"},
		{"missing text", 11, "<none>", ""},
		{"empty text", 2, "\0"s, ""},
	};
	openAdmin();
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		int32 id = kFirstAdminTextId + row.index;
		if (row.stored == "<none>") {
			BFile file(fRemitto.c_str(), B_READ_WRITE);
			BResources resources(&file);
			// The result is not checked, since text 11 was never stored and there is nothing to
			// remove. What counts is that the resource is absent after the Sync.
			resources.RemoveResource(kAdminTextType, id);
			ASSERT_EQ(resources.Sync(), B_OK);
		} else {
			// Directly through the resources, so that a text may lack its NUL.
			BFile file(fRemitto.c_str(), B_READ_WRITE);
			BResources resources(&file);
			ASSERT_EQ(
				resources.AddResource(kAdminTextType, id, row.stored.data(), row.stored.size()),
				B_OK);
			ASSERT_EQ(resources.Sync(), B_OK);
		}
		AdminViews views(fAdmin);
		ASSERT_TRUE(fAdmin->Lock());
		// Leftover text and a selection from 3 to 6 make the checks below mean something: a load
		// that did nothing would leave both in place, even where the expected text is empty.
		views.text->SetText("left over");
		views.text->Select(3, 6);
		fAdmin->Unlock();
		EXPECT_EQ(loadShown(row.index), row.shown);
		int32 start = -1;
		int32 finish = -1;
		views.text->GetSelection(&start, &finish);
		EXPECT_EQ(start, 0);
		EXPECT_EQ(finish, 0);
	}
}

// The sample holds a hyphen, a comma, parentheses and line breaks, all of which the rates'
// conversion treats specially. Index 0 is left out for that reason. The line break at the end must
// survive as well.
TEST_F(AdminTest, OtherTextsAreStoredExactlyWithOneNul)
{
	openAdmin();
	for (int32 index = 1; index < 12; index++) {
		SCOPED_TRACE(gAdminStrings[index]);
		std::string text = "Line-one, (x) " + std::to_string(index) + "\n\tsecond line\n";
		saveShown(index, text);
		std::string stored = storedRsrc(kFirstAdminTextId + index);
		EXPECT_EQ(stored, text + '\0');
		EXPECT_EQ(stored.size(), text.size() + 1);
		EXPECT_EQ(loadShown(index), text);
	}
}

// The valid indexes are 0 to 11, so -1 and 12 are the nearest ones outside. Comparing the whole
// file shows that no resource was written under another id either.
TEST_F(AdminTest, IndexOutsideTheTextsLoadsAndStoresNothing)
{
	putRsrc(kRates, "Rates\0"s);
	openAdmin();
	std::string before = readFile(fRemitto);
	for (int32 index : {-1, 12, 100}) {
		SCOPED_TRACE(index);
		saveShown(index, "never stored");
		EXPECT_EQ(readFile(fRemitto), before);
		AdminViews views(fAdmin);
		ASSERT_TRUE(fAdmin->Lock());
		views.text->Select(2, 5);
		fAdmin->Unlock();
		// A load outside the range leaves the view's text alone, so the text from saveShown is
		// still there, but it does move the caret to 0.
		EXPECT_EQ(loadShown(index), "never stored");
		int32 start = -1;
		int32 finish = -1;
		views.text->GetSelection(&start, &finish);
		EXPECT_EQ(start, 0);
		EXPECT_EQ(finish, 0);
	}
}

// A choice from the menu, made through Qt as the user makes it, stores the
// text on show although nobody changed it, and shows the chosen one.
TEST_F(AdminTest, ChoosingATextStoresTheOneOnShow)
{
	putRsrc(kFirstAdminTextId + 3, "E-mail only\0"s);
	openAdmin();
	AdminViews views(fAdmin);
	ASSERT_EQ(storedRsrc(kRates), "<none>");

	QAction* action = BPrivate::menu_item_action(views.menu->ItemAt(3));
	ASSERT_NE(action, nullptr);
	action->trigger();
	ASSERT_TRUE(waitMarked(3));
	// The rates had no resource and were shown empty, so leaving them creates one that holds just
	// the NUL. It is read without a further wait: the store comes before the mark moves.
	EXPECT_EQ(storedRsrc(kRates), "\0"s);
	EXPECT_STREQ(views.text->Text(), "E-mail only");
	EXPECT_EQ(fAdmin->findChecked(), 3);

	// What is typed is stored when the next text is chosen.
	QWidget* keys = BPrivate::view_focus_widget(views.text);
	// The caret stands at 0 after a load, so the typing lands in front of the text.
	QTest::keyClicks(keys, "Re: ");
	EXPECT_STREQ(views.text->Text(), "Re: E-mail only");
	postChoice(5);
	ASSERT_TRUE(waitMarked(5));
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 3), "Re: E-mail only\0"s);
	EXPECT_STREQ(views.text->Text(), "");
}

TEST_F(AdminTest, ChoosingTheTextOnShowStoresAndReloadsIt)
{
	putRsrc(kFirstAdminTextId + 2, "Author\0"s);
	openAdmin();
	postChoice(2);
	ASSERT_TRUE(waitMarked(2));
	AdminViews views(fAdmin);
	ASSERT_TRUE(fAdmin->Lock());
	views.text->SetText("Author header");
	views.text->Select(6, 6);
	fAdmin->Unlock();

	// Item 2 is marked before and after this choice, so the mark cannot tell when it was handled.
	// The test waits for the stored bytes to change instead, then for the caret to go from 6 back
	// to 0, which shows the reload.
	std::string before = storedRsrc(kFirstAdminTextId + 2);
	postChoice(2);
	ASSERT_TRUE(BPrivate::run_until([&] { return storedRsrc(kFirstAdminTextId + 2) != before; }));
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 2), "Author header\0"s);
	EXPECT_TRUE(BPrivate::run_until([&] {
		int32 start = -1;
		int32 finish = -1;
		views.text->GetSelection(&start, &finish);
		return start == 0 && finish == 0;
	}));
	EXPECT_TRUE(waitMarked(2));
}

// Another program may store a text while it is on show here. Leaving it
// unchanged, by a choice or by closing, keeps what that program stored;
// what is typed here is stored over it, as always.
TEST_F(AdminTest, AnotherProgramsTextIsNotOverwrittenByOneNobodyChanged)
{
	struct Row {
		const char* name;
		int32 index;
		bool close;
		// Null means that nobody changes the text here; otherwise it replaces the text on show.
		const char* typed;
		std::string expected;
	};
	const std::vector<Row> rows = {
		{"rates, another choice", 0, false, nullptr, "Yen-(JPY)-150\0"s},
		{"rates, closing", 0, true, nullptr, "Yen-(JPY)-150\0"s},
		{"a header, another choice", 4, false, nullptr, "Yen-(JPY)-150\0"s},
		{"a header, closing", 4, true, nullptr, "Yen-(JPY)-150\0"s},
		{"typed here, another choice", 4, false, "Typed", "Typed\0"s},
		{"typed here, closing", 0, true, "Typed", "Typed\0"s},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		int32 id = kFirstAdminTextId + row.index;
		putRsrc(id, "Euro-(EUR)-1\0"s);
		openAdmin();
		if (row.index != 0) {
			postChoice(row.index);
			ASSERT_TRUE(waitMarked(row.index));
		}
		AdminViews views(fAdmin);
		if (row.typed != nullptr) {
			ASSERT_TRUE(fAdmin->Lock());
			views.text->SetText(row.typed);
			fAdmin->Unlock();
		}
		// This plays the other program, and its place matters: the window has already loaded
		// "Euro-(EUR)-1", so the view and the file now differ.
		putRsrc(id, "Yen-(JPY)-150\0"s);

		if (row.close) {
			closeAdmin();
		} else {
			// The choice must differ from the text on show, or waitMarked would succeed before the
			// window had handled it.
			int32 other = row.index == 0 ? 5 : 0;
			postChoice(other);
			ASSERT_TRUE(waitMarked(other));
			closeAdmin();
		}
		EXPECT_EQ(storedRsrc(id), row.expected);
	}
}

TEST_F(AdminTest, ChoiceWithoutAnIndexMeansTheRates)
{
	putRsrc(kRates, "Euro-1,Yen-150\0"s);
	openAdmin();
	postChoice(6);
	ASSERT_TRUE(waitMarked(6));
	// The negative index makes postChoice leave the field out. Starting from text 6 makes the mark
	// move, so the wait proves that the choice was handled.
	postChoice(-1);
	ASSERT_TRUE(waitMarked(0));
	AdminViews views(fAdmin);
	EXPECT_STREQ(views.text->Text(), "Euro 1\nYen 150");
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 6), "\0"s);
}

// A choice that names no text is ignored: the marked item, the text on show
// and the text that is stored at closing stay together.
TEST_F(AdminTest, ChoiceOutsideTheTextsIsIgnored)
{
	openAdmin();
	postChoice(1);
	ASSERT_TRUE(waitMarked(1));
	AdminViews views(fAdmin);
	for (int32 index : {12, 99}) {
		SCOPED_TRACE(index);
		BMessage outside('awch');
		outside.AddInt32("index", index);
		ASSERT_TRUE(fAdmin->Lock());
		views.text->SetText("Contact");
		// Called directly under the lock, so the choice has been dealt with when the call returns
		// and the checks need no wait.
		fAdmin->MessageReceived(&outside);
		EXPECT_EQ(fAdmin->findChecked(), 1);
		EXPECT_STREQ(views.text->Text(), "Contact");
		// Edited after the refused choice, so that the store at closing must take the view's
		// latest text and put it under index 1.
		views.text->SetText("Contact, edited");
		fAdmin->Unlock();
		EXPECT_TRUE(waitMarked(1));
	}
	closeAdmin();
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 1), "Contact, edited\0"s);
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 12), "<none>");
}

TEST_F(AdminTest, ClosingStoresTheMarkedTextAndTellsTheParent)
{
	openAdmin();
	postChoice(10);
	ASSERT_TRUE(waitMarked(10));
	AdminViews views(fAdmin);
	ASSERT_TRUE(fAdmin->Lock());
	views.text->SetText("Single user");
	fAdmin->Unlock();

	// Closing goes through the window's queue and its QuitRequested, where the store happens; the
	// plain Quit in TearDown would skip that.
	closeAdmin();
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 10), "Single user\0"s);
	// The administration window may be gone before the parent has handled the message it was sent,
	// hence the wait.
	EXPECT_TRUE(BPrivate::run_until([&] { return fParent->fGoneCount == 1; }));
}

// The parent is only reported as gone and is in fact still running, so a message sent to it by
// mistake would be counted.
TEST_F(AdminTest, ClosingAfterTheParentsEndPostsNothing)
{
	openAdmin();
	AdminViews views(fAdmin);
	ASSERT_TRUE(fAdmin->Lock());
	views.text->SetText("Dollar (USD) 1");
	fAdmin->Unlock();

	// The queue keeps the order: 'awgn' is handled before the close.
	fAdmin->PostMessage(kMsgWindowGone);
	closeAdmin();
	EXPECT_EQ(storedRsrc(kRates), "Dollar-(USD)-1\0"s);

	// Whatever the window posted arrived before this marker.
	fParent->PostMessage(ParentWindow::kMarker);
	ASSERT_TRUE(BPrivate::run_until([&] { return fParent->fMarkers == 1; }));
	EXPECT_EQ(fParent->fGoneCount, 0);
}

TEST_F(AdminTest, ParentGoneWithoutTellingIsHarmless)
{
	openAdmin();
	quitWindow(fParent);
	// Cleared so that TearDown does not quit the deleted window again.
	fParent = nullptr;

	AdminViews views(fAdmin);
	ASSERT_TRUE(fAdmin->Lock());
	views.text->SetText("Still stored");
	fAdmin->Unlock();
	closeAdmin();
	EXPECT_EQ(storedRsrc(kRates), "Still stored\0"s);
}

// Without a readable Remitto file every text is empty and nothing is
// stored. Browsing the texts is silent; typing that cannot be stored is
// told when the window closes.
TEST_F(AdminTest, UnreadableRemittoShowsEmptyAndStoresNothing)
{
	struct Row {
		const char* name;
		bool exists;
		std::string contents;
		const char* reason;
	};
	const std::vector<Row> rows = {
		{"no Remitto file", false, "", "No such file or directory"},
		{"not a resource file", true, "this is not a resource file, just some text\n",
			"Operation not supported"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		std::filesystem::remove(fRemitto);
		if (row.exists)
			writeFile(fRemitto, row.contents);
		// For the missing file this is "<no file>", so the comparison at the end also shows that
		// the failed store did not create one.
		std::string before = readFile(fRemitto);
		BPrivate::ScriptedAlerts alerts;
		int32 beeps = BPrivate::beep_count();

		openAdmin();
		AdminViews views(fAdmin);
		EXPECT_STREQ(views.text->Text(), "");
		// Leaving the unchanged rates fails to store them as well, but nothing is lost, so there
		// is neither an alert nor a beep.
		postChoice(4);
		ASSERT_TRUE(waitMarked(4));
		EXPECT_STREQ(views.text->Text(), "");
		EXPECT_EQ(alerts.Shown(), 0);
		EXPECT_EQ(BPrivate::beep_count(), beeps);

		ASSERT_TRUE(fAdmin->Lock());
		views.text->SetText("More");
		fAdmin->Unlock();
		std::string text =
			"The text 'Fax/Postal Only Header' could not be stored in the Remitto file '" + fRemitto
			+ "': " + row.reason + ".";
		// The answer has to be set up before closing, because the alert comes while closeAdmin
		// waits. Button 0 is Discard, which lets the window go; Keep Open would leave that wait
		// unfulfilled.
		alerts.Expect(text.c_str(), 0);
		closeAdmin();

		EXPECT_EQ(readFile(fRemitto), before);
		EXPECT_EQ(alerts.Shown(), 1);
		EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
		// The beep count runs on through the whole program, so it is compared with its value at
		// the start of the round, while the alert count starts anew with each ScriptedAlerts.
		EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
	}
}

} // namespace
