/*
 * Drives the author window with real key and mouse input and checks what reaches the product list,
 * the owner and the Remitto file when it closes. An accepted OK puts the edits in the shared list,
 * then the owner gets 'awgn' with a true list flag, saves the list and gets a quit request. Cancel
 * or a sourceless close sends the same two messages with a false flag, so nothing is saved. A test
 * whose window closes by a button must clear fWindow itself, because TearDown would otherwise post
 * to a window that is gone.
 */
#include "AuthorTestSupport.h"

namespace {

// Compares contents, not pointers, since the entries come from different allocations. Through
// textOf a null text counts as "<null>", so null and an empty string are different here.
bool sameEntry(const ProductEntry* a, const ProductEntry* b)
{
	return textOf(a->name) == textOf(b->name) && textOf(a->author) == textOf(b->author)
		&& textOf(a->comment) == textOf(b->comment)
		&& textOf(a->productCode) == textOf(b->productCode) && a->userPrice == b->userPrice
		&& a->sitePrice == b->sitePrice && a->worldPrice == b->worldPrice
		&& a->responseRequired == b->responseRequired && a->emailRequired == b->emailRequired
		&& a->postalRequired == b->postalRequired && a->codeRequired == b->codeRequired
		&& a->keywordRequired == b->keywordRequired && textOf(a->keyword) == textOf(b->keyword)
		&& textOf(a->userExtension) == textOf(b->userExtension);
}

} // namespace

TEST_F(AuthorTest, OkHandsTheEditsBackThenTellsTheOwnerToStoreAndQuit)
{
	ProductEntry* first = makeEntry("Cool App");
	first->keyword = "secret";
	// The copy has to be made before open() puts first into the owner's list, where the window's
	// edits end up. It stays the untouched record to compare against.
	ProductEntry* firstBefore = new ProductEntry(*first);
	open({first, makeEntry("Tool")});
	retype(fViews.fields[kSite], "150");
	click(fViews.ok);
	ASSERT_TRUE(BPrivate::run_until([&] {
		std::vector<uint32> codes = fOwner->Codes();
		return !codes.empty() && codes.back() == B_QUIT_REQUESTED;
	}));
	fWindow = nullptr;
	EXPECT_EQ(fOwner->Codes(), (std::vector<uint32>{'awgn', B_QUIT_REQUESTED}));
	// The flag is 1 for true, 0 for false and -1 when the message carries no flag, so this also
	// proves it was sent.
	EXPECT_EQ(fOwner->ListFlags(), std::vector<int>{1});
	// fSaveStatus starts at 1, so B_OK shows that the save really ran.
	EXPECT_EQ(fOwner->SaveStatus(), B_OK);

	ASSERT_EQ(fList->CountItems(), 2);
	// The site price is the one expected difference; every other member must come back unchanged.
	firstBefore->sitePrice = 150;
	EXPECT_TRUE(sameEntry(entryAt(fList, 0), firstBefore));
	ProductEntry* tool = makeEntry("Tool");
	EXPECT_TRUE(sameEntry(entryAt(fList, 1), tool));
	delete tool;
	delete firstBefore;

	// What the owner stored reads back the same.
	BList* stored = ProductEntry::GetResourceList();
	ASSERT_EQ(stored->CountItems(), 2);
	EXPECT_EQ(entryAt(stored, 0)->sitePrice, 150);
	EXPECT_STREQ(entryAt(stored, 1)->name, "Tool");
	ProductEntry::DeleteList(stored);
}

TEST_F(AuthorTest, CancelAndSourcelessClosesLeaveTheListAndTheFileAlone)
{
	struct Row {
		const char* label;
		bool useCancel;
	};
	for (const Row& row : {Row{"Cancel", true}, Row{"a close of the platform", false}}) {
		SCOPED_TRACE(row.label);
		std::string before = readFile(fRemitto);
		// One owner serves both rows and its record keeps growing, so codes are counted from here:
		// the first row adds indexes 0 and 1, the second 2 and 3.
		size_t seen = fOwner->Codes().size();
		open({makeEntry("Cool App")});
		// A zero site price would raise a question if the form were validated, and no alert is
		// scripted for it.
		retype(fViews.fields[kSite], "0");
		// Not confirmed: nothing is validated either.
		if (row.useCancel) {
			click(fViews.cancel);
			ASSERT_TRUE(BPrivate::run_until([&] { return fOwner->Codes().size() == seen + 2; }));
			fWindow = nullptr;
		} else
			ASSERT_TRUE(closeWith(nullptr));
		std::vector<uint32> codes = fOwner->Codes();
		ASSERT_EQ(codes.size(), seen + 2);
		EXPECT_EQ(codes[seen], (uint32)'awgn');
		EXPECT_EQ(codes[seen + 1], (uint32)B_QUIT_REQUESTED);
		EXPECT_EQ(fOwner->ListFlags().back(), 0);
		ASSERT_EQ(fList->CountItems(), 1);
		EXPECT_EQ(entryAt(fList, 0)->sitePrice, 300);
		EXPECT_EQ(readFile(fRemitto), before);
		// open() appends to the same list, and the next row expects exactly one item. BList holds
		// bare pointers, so the entries are deleted before it is emptied.
		for (int32 i = 0; i < fList->CountItems(); i++)
			delete entryAt(fList, i);
		fList->MakeEmpty();
	}
}

TEST_F(AuthorTest, OkWithAFormThatFailsValidationKeepsTheWindowOpen)
{
	open({makeEntry("Cool App")});
	retype(fViews.fields[kSite], "0");
	fAlerts.Expect(kQ7, 1);
	click(fViews.ok);
	ASSERT_TRUE(BPrivate::run_until([&] { return fAlerts.Shown() == 1; }));
	// The alert is counted before the click is fully handled. Waiting here gives a wrong close
	// time to show up, so the empty code list means something.
	settle();
	EXPECT_TRUE(fOwner->Codes().empty());
	EXPECT_FALSE(fWindow->IsHidden());

	// Enter presses the default button: the answer now lets it close.
	retype(fViews.fields[kSite], "5");
	QTest::keyClick(BPrivate::view_focus_widget(fViews.fields[kSite]), Qt::Key_Return);
	ASSERT_TRUE(BPrivate::run_until([&] { return fOwner->Codes().size() == 2; }));
	fWindow = nullptr;
	EXPECT_EQ(fOwner->ListFlags(), std::vector<int>{1});
	EXPECT_EQ(entryAt(fList, 0)->sitePrice, 5);
}

// The user's whole road through the window, with Qt's own input: add a
// product, fill its form, tick a box, press OK; then read the Remitto file
// the application stores.
TEST_F(AuthorTest, UserRoadFromAddToTheStoredRemittoFile)
{
	open({makeEntry("Cool App")});
	{
		// Must exist before the click, because its timer polls for the dialog every 5 ms. The
		// block ends its life once the answer is given.
		RequestAnswer answer("Tool", true);
		click(fViews.add);
		ASSERT_TRUE(BPrivate::run_until([&] { return answer.Answered(); }));
		settle();
	}
	ASSERT_EQ(fViews.menu->FindMarkedIndex(), 1);
	ASSERT_TRUE(fViews.fields[kAuthor]->IsFocus());
	// The author's text is selected: typing replaces it.
	typeText(BPrivate::view_focus_widget(fViews.fields[kAuthor]), "Jane Example");
	EXPECT_EQ(fieldText(kAuthor), "Jane Example");
	// Tab goes on to the comment field, whose text Tab selects.
	QTest::keyClick(BPrivate::view_focus_widget(fViews.fields[kAuthor]), Qt::Key_Tab);
	ASSERT_TRUE(fViews.fields[kComment]->IsFocus());
	typeText(BPrivate::view_focus_widget(fViews.fields[kComment]), "Version 2");
	retype(fViews.fields[kSingle], "1-9/20,10-49/15");
	retype(fViews.fields[kSite], "250");
	retype(fViews.fields[kWorld], "2500");
	retype(fViews.fields[kCode], "TOOL");
	click(fViews.boxes[kCodeRequiredBox]);
	ASSERT_TRUE(BPrivate::run_until([&] { return fViews.boxes[kCodeRequiredBox]->Value() == 1; }));

	click(fViews.ok);
	ASSERT_TRUE(BPrivate::run_until([&] { return fOwner->Codes().size() == 2; }));
	fWindow = nullptr;
	ASSERT_EQ(fOwner->SaveStatus(), B_OK);

	BList* stored = ProductEntry::GetResourceList();
	ASSERT_EQ(stored->CountItems(), 2);
	EXPECT_STREQ(entryAt(stored, 0)->name, "Cool App");
	EXPECT_STREQ(entryAt(stored, 0)->author, "Author of Cool App");
	ProductEntry* tool = entryAt(stored, 1);
	EXPECT_STREQ(tool->name, "Tool");
	EXPECT_STREQ(tool->author, "Jane Example");
	EXPECT_STREQ(tool->comment, "Version 2");
	// A range is kept as text in userExtension, and the plain price stays 0.
	EXPECT_EQ(tool->userPrice, 0);
	EXPECT_STREQ(tool->userExtension, "1-9/20,10-49/15");
	EXPECT_EQ(tool->sitePrice, 250);
	EXPECT_EQ(tool->worldPrice, 2500);
	EXPECT_STREQ(tool->productCode, "TOOL");
	EXPECT_EQ(tool->codeRequired, 1);
	EXPECT_EQ(tool->responseRequired, 0);
	ProductEntry::DeleteList(stored);
}

// What a field takes from the keyboard is what the stored record keeps.
TEST_F(AuthorTest, FieldsTakeOnlyWhatTheRecordKeeps)
{
	open({makeEntry("Cool App")});
	const std::string forty(40, 'a');
	const std::string seventy(70, '1');
	struct Row {
		const char* label;
		int32 field;
		std::string typed;
		std::string kept;
		int32 beeps;
	};
	// Limits count bytes, with one beep per refused character: 40 typed against 31 kept gives 9.
	// The accented letter takes two bytes, so after "XXY" it would make five and is refused whole,
	// while after "XX" it makes four and fits.
	std::vector<Row> rows = {
		{"author", kAuthor, forty, std::string(31, 'a'), 9},
		{"comment", kComment, forty, std::string(31, 'a'), 9},
		{"single user", kSingle, seventy, std::string(63, '1'), 7},
		{"code, a fifth byte", kCode, "XXYYZ", "XXYY", 1},
		{"code, a character that does not fit whole", kCode, "XXY\xC3\xA9", "XXY", 1},
		{"code, a character that fits", kCode, "XX\xC3\xA9", "XX\xC3\xA9", 0},
		{"author, a character cut at the limit", kAuthor, std::string(30, 'a') + "\xC3\xA9",
			std::string(30, 'a'), 1},
		{"site, digits only", kSite, "12a3", "123", 1},
		{"world, digits only", kWorld, "$50", "50", 1},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		BPrivate::reset_beep_count();
		// retype empties the field first, so text left by an earlier row does not use up the
		// limit.
		retype(fViews.fields[row.field], row.typed.c_str());
		EXPECT_EQ(fieldText(row.field), row.kept);
		EXPECT_EQ(BPrivate::beep_count(), row.beeps);
	}
}
