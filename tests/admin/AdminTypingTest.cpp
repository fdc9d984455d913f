#include "AdminTestSupport.h"

#include <QTest>

#include "GuiTestSupport.h"

namespace {

using namespace std::string_literals;

// A text is stored as it was typed: each Enter is one line break, at the
// end of a text as well as in its middle.
TEST_F(AdminTest, TypedLineBreaksAreStoredOneForEachEnter)
{
	putRsrc(kFirstAdminTextId + 3, "Dear buyer\0"s);
	openAdmin();
	AdminViews views(fAdmin);
	postChoice(2);
	ASSERT_TRUE(waitMarked(2));
	QWidget* keys = BPrivate::view_focus_widget(views.text);
	typeText(keys, "first");
	QTest::keyClick(keys, Qt::Key_Return);
	QTest::keyClick(keys, Qt::Key_Return);
	typeText(keys, "second");
	QTest::keyClick(keys, Qt::Key_Return);
	QTest::keyClick(keys, Qt::Key_Return);
	QTest::keyClick(keys, Qt::Key_Return);
	typeText(keys, "third");
	QTest::keyClick(keys, Qt::Key_Return);
	postChoice(3);
	ASSERT_TRUE(waitMarked(3));
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 2), "first\n\nsecond\n\n\nthird\n\0"s);

	// A loaded text takes blank lines at its end too.
	QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
	QTest::keyClick(keys, Qt::Key_Return);
	QTest::keyClick(keys, Qt::Key_Return);
	typeText(keys, "Thanks");
	closeAdmin();
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 3), "Dear buyer\n\nThanks\0"s);
}

// Pasting while nothing owns the clipboard or the primary selection leaves
// the text as it was, and the window goes on.
TEST_F(AdminTest, PastingFromAnEmptyClipboardKeepsTheText)
{
	putRsrc(kFirstAdminTextId + 1, "Contact us\0"s);
	openAdmin();
	AdminViews views(fAdmin);
	postChoice(1);
	ASSERT_TRUE(waitMarked(1));
	QWidget* keys = BPrivate::view_focus_widget(views.text);
	pasteNothing(keys);
	QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
	typeText(keys, "!");
	closeAdmin();
	EXPECT_EQ(storedRsrc(kFirstAdminTextId + 1), "Contact us!\0"s);
}

} // namespace
