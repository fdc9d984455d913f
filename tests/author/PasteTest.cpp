#include "AuthorTestSupport.h"

// Pasting into any field of the form while nothing owns the clipboard or the
// primary selection changes nothing, and the edits typed around it are
// stored on OK.
TEST_F(AuthorTest, PastingFromAnEmptyClipboardKeepsEveryField)
{
	open({makeEntry("Cool App")});
	std::vector<std::string> before;
	for (BTextView* field : fViews.fields) {
		ASSERT_NE(field, nullptr);
		before.push_back(field->Text());
		pasteNothing(BPrivate::view_focus_widget(field));
	}
	for (int32 i = 0; i < 6; i++)
		EXPECT_EQ(fieldText(i), before[i]) << i;

	retype(fViews.fields[kSite], "150");
	pasteNothing(BPrivate::view_focus_widget(fViews.fields[kSite]));
	click(fViews.ok);
	ASSERT_TRUE(BPrivate::run_until([&] {
		std::vector<uint32> codes = fOwner->Codes();
		return !codes.empty() && codes.back() == B_QUIT_REQUESTED;
	}));
	fWindow = nullptr;
	BList* stored = ProductEntry::GetResourceList();
	ASSERT_EQ(stored->CountItems(), 1);
	EXPECT_EQ(entryAt(stored, 0)->sitePrice, 150);
	EXPECT_STREQ(entryAt(stored, 0)->author, "Author of Cool App");
	ProductEntry::DeleteList(stored);
}
