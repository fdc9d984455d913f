#include "InterfaceTestSupport.h"

#include <Alert.h>
#include <Button.h>
#include <KitPrivate.h>
#include <TextView.h>

#include <QTest>
#include <QTimer>

#include <string>

namespace {

const char* kLongText = "The Author entry looks like the default string which is entered when "
						"you click the Add button. Click Continue if that's okay, or click "
						"Stop if you want to change it.";

TEST(AlertTest, ButtonsSitRightAlignedInOrderAndTheTextWraps)
{
	struct Row {
		const char* label;
		button_width width;
	};
	const Row rows[] = {
		{"as usual", B_WIDTH_AS_USUAL},
		{"from widest", B_WIDTH_FROM_WIDEST},
		{"from label", B_WIDTH_FROM_LABEL},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		BAlert* alert =
			new BAlert("", kLongText, "OK", "Continue anyway", "No", row.width, B_WARNING_ALERT);
		ASSERT_EQ(alert->CountButtons(), 3);
		EXPECT_EQ(alert->ButtonAt(3), nullptr);
		EXPECT_STREQ(alert->Text(), kLongText);
		EXPECT_STREQ(alert->TextView()->Text(), kLongText);
		EXPECT_EQ(alert->Type(), B_WARNING_ALERT);
		// The last button is the default one and ends at the right margin.
		EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(2));
		BRect bounds = alert->Bounds();
		EXPECT_EQ(alert->ButtonAt(2)->Frame().right, bounds.right - 10);
		for (int32 i = 0; i < 2; i++)
			EXPECT_LT(alert->ButtonAt(i)->Frame().right, alert->ButtonAt(i + 1)->Frame().left);
		float ok = alert->ButtonAt(0)->Frame().Width();
		float wide = alert->ButtonAt(1)->Frame().Width();
		float label = alert->ButtonAt(0)->StringWidth("OK");
		switch (row.width) {
			case B_WIDTH_AS_USUAL:
				EXPECT_GE(ok, 75);
				EXPECT_GT(wide, ok);
				break;
			case B_WIDTH_FROM_WIDEST:
				EXPECT_EQ(ok, wide);
				break;
			case B_WIDTH_FROM_LABEL:
				EXPECT_LT(ok, 75);
				EXPECT_GE(ok, label);
				break;
		}
		// The text wraps within the window and is all visible.
		EXPECT_GT(alert->TextView()->CountLines(), 1);
		EXPECT_LE(alert->TextView()->Frame().right, bounds.right);
		EXPECT_LT(alert->TextView()->Frame().bottom, alert->ButtonAt(0)->Frame().top);
		EXPECT_FALSE(alert->TextView()->IsEditable());
		quitWindow(alert);
	}
}

TEST(AlertTest, GoReturnsThePressedButtonAndDeletesTheAlert)
{
	BAlert* alert = new BAlert("", "Do you really want to enter zero?", "Yes", "No");
	BMessenger messenger(alert);
	BButton* no = alert->ButtonAt(1);
	// Press "No" once the alert is up.
	QTimer::singleShot(
		0, [no] { QTest::mouseClick(BPrivate::view_focus_widget(no), Qt::LeftButton); });
	EXPECT_EQ(alert->Go(), 1);
	EXPECT_FALSE(messenger.IsValid());

	// Enter presses the default (last) button; a shortcut its own.
	alert = new BAlert("", "Enter?", "Stop", "Continue");
	alert->SetShortcut(0, B_ESCAPE);
	EXPECT_EQ(alert->Shortcut(0), B_ESCAPE);
	QWidget* window = BPrivate::window_widget(alert);
	QTimer::singleShot(0, [window] { QTest::keyClick(window, Qt::Key_Return); });
	EXPECT_EQ(alert->Go(), 1);
	alert = new BAlert("", "Escape?", "Stop", "Continue");
	alert->SetShortcut(0, B_ESCAPE);
	window = BPrivate::window_widget(alert);
	QTimer::singleShot(0, [window] { QTest::keyClick(window, Qt::Key_Escape); });
	EXPECT_EQ(alert->Go(), 0);
	EXPECT_EQ(be_app->CountWindows(), 0);
}

} // namespace
