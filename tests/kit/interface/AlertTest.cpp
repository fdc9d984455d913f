#include "InterfaceTestSupport.h"

#include <Alert.h>
#include <Button.h>
#include <KitPrivate.h>
#include <TextView.h>

#include <QTest>
#include <QTimer>
#include <QWindow>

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

// Asks with an alert when it handles 'ask'.
class AskingWindow : public BWindow {
public:
	AskingWindow() :
		BWindow(BRect(300, 200, 799, 599), "asking", B_TITLED_WINDOW, B_NOT_RESIZABLE)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'ask') {
			answer = (new BAlert("", "Really?", "No", "Yes"))->Go();
			asked = true;
			return;
		}
		BWindow::MessageReceived(message);
	}

	int32 answer = -2;
	bool asked = false;
};

BAlert* shownAlert()
{
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BAlert* alert = dynamic_cast<BAlert*>(be_app->WindowAt(i));
		if (alert != nullptr && !alert->IsHidden())
			return alert;
	}
	return nullptr;
}

// An alert opens over the window whose handler asks, as its transient, and
// its title bar is as empty as its title (Qt would show the program's
// name in an empty one).
TEST(AlertTest, AnAlertStandsOverTheWindowThatAsks)
{
	AskingWindow* window = new AskingWindow;
	window->Show();
	QWidget* windowWidget = BPrivate::window_widget(window);

	// The alert's wait runs inside the window's handler: look at it and
	// answer it from there.
	QWindow* transientParent = nullptr;
	BRect frame;
	std::string title = "<no alert>";
	QString shownTitle;
	QTimer poll;
	poll.setInterval(5);
	QObject::connect(&poll, &QTimer::timeout, [&] {
		BAlert* alert = shownAlert();
		if (alert == nullptr)
			return;
		poll.stop();
		QWidget* alertWidget = BPrivate::window_widget(alert);
		transientParent = alertWidget->windowHandle() != nullptr
			? alertWidget->windowHandle()->transientParent()
			: nullptr;
		frame = alert->Frame();
		title = alert->Title();
		shownTitle = alertWidget->windowTitle();
		QTest::mouseClick(BPrivate::view_focus_widget(alert->ButtonAt(1)), Qt::LeftButton);
	});
	poll.start();
	window->PostMessage('ask');
	ASSERT_TRUE(BPrivate::run_until([&] { return window->asked; }));
	EXPECT_EQ(window->answer, 1);

	EXPECT_EQ(transientParent, windowWidget->windowHandle());
	BRect owner = window->Frame();
	EXPECT_GE(frame.left, owner.left);
	EXPECT_LE(frame.right, owner.right);
	EXPECT_GE(frame.top, owner.top);
	EXPECT_LE(frame.bottom, owner.bottom);
	EXPECT_NEAR(frame.left - owner.left, owner.right - frame.right, 1);
	EXPECT_EQ(title, "");
	EXPECT_FALSE(shownTitle.isEmpty());
	EXPECT_TRUE(shownTitle.trimmed().isEmpty());
	quitWindow(window);
}

// The window flags reach the title bar: no close box for a window that is
// not closable, no zoom box for one that is not zoomable or not resizable.
TEST(AlertTest, WindowFlagsBecomeTitleBarHints)
{
	struct Row {
		const char* label;
		uint32 flags;
		bool close;
		bool maximize;
	};
	const Row rows[] = {
		{"all boxes", 0, true, true},
		{"neither closable nor zoomable", B_NOT_CLOSABLE | B_NOT_ZOOMABLE, false, false},
		{"as the author window", B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE, false, false},
		{"not resizable", B_NOT_RESIZABLE, true, false},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		BWindow* window = new BWindow(BRect(10, 10, 200, 100), "flags", B_TITLED_WINDOW, row.flags);
		Qt::WindowFlags flags = BPrivate::window_widget(window)->windowFlags();
		EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
		EXPECT_EQ((bool)(flags & Qt::WindowCloseButtonHint), row.close);
		EXPECT_EQ((bool)(flags & Qt::WindowMaximizeButtonHint), row.maximize);
		quitWindow(window);
	}
}

} // namespace
