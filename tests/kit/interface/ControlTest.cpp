/*
 * Checks that controls turn Qt input into messages and keep their own state in step with the Qt
 * widgets behind them. Clicks and keys are sent to the widget from view_focus_widget, the control
 * sends its message to its target, and the test waits until a RecordingWindow has received it.
 * Delivery goes through the target's queue, so received may be read only after waitForMessages.
 * Windows are ended with quitWindow, after which pointers to them and to their controls must not
 * be used.
 */
#include "InterfaceTestSupport.h"

#include <AppDefs.h>
#include <Button.h>
#include <CheckBox.h>
#include <KitPrivate.h>
#include <TextView.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

const uint32 kMsgAdd = 'addp';
const uint32 kMsgResponse = 'resp';

// Reads the check box's value at the moment its message is handled.
class CheckWindow : public RecordingWindow {
public:
	// The value is read before the message goes on to the base class, and only for kMsgResponse,
	// so other messages leave no entry in valuesSeen.
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgResponse)
			valuesSeen.push_back(box->Value());
		RecordingWindow::MessageReceived(message);
	}

	// Must be set before the first kMsgResponse arrives, because the handler reads through it
	// without a check.
	BCheckBox* box = nullptr;
	std::vector<int32> valuesSeen;
};

TEST(ControlTest, ButtonClickPostsACopyWithSourceAndWhen)
{
	RecordingWindow* window = new RecordingWindow;
	BMessage* model = new BMessage(kMsgAdd);
	model->AddString("extra", "kept");
	BButton* button = new BButton(BRect(210, 12, 260, 34), "", "Add", model);
	window->AddChild(button);
	window->Show();

	QTest::mouseClick(BPrivate::view_focus_widget(button), Qt::LeftButton);
	ASSERT_TRUE(waitForMessages(window, 1));
	const BMessage& received = window->received[0];
	EXPECT_EQ(received.what, kMsgAdd);
	void* source = nullptr;
	ASSERT_EQ(received.FindPointer("source", &source), B_OK);
	// "source" holds the address of the control itself, which lets a receiver tell apart controls
	// that send the same code.
	EXPECT_EQ(source, (void*)button);
	EXPECT_TRUE(received.HasInt64("when"));
	EXPECT_STREQ(received.GetString("extra"), "kept");
	// The model message itself is untouched.
	EXPECT_FALSE(button->Message()->HasPointer("source"));

	// A disabled button sends nothing.
	button->SetEnabled(false);
	EXPECT_FALSE(button->IsEnabled());
	QTest::mouseClick(BPrivate::view_focus_widget(button), Qt::LeftButton);
	button->SetEnabled(true);
	// Invoking from code after the button is enabled again gives the wait something to end on. Had
	// the disabled click sent a message too, the total would be three, not two.
	button->Invoke();
	ASSERT_TRUE(waitForMessages(window, 2));
	EXPECT_EQ(window->received.size(), 2u);
	quitWindow(window);
}

TEST(ControlTest, TargetCanBeAnotherLooper)
{
	RecordingWindow* window = new RecordingWindow;
	RecordingWindow* other = new RecordingWindow;
	BButton* button = new BButton(BRect(0, 0, 50, 22), "", "Go", new BMessage('go  '));
	window->AddChild(button);
	// With an explicit target the button's own window is bypassed, which the empty received list
	// of that window confirms below.
	EXPECT_EQ(button->SetTarget(other), B_OK);
	window->Show();
	other->Show();
	EXPECT_EQ(button->Invoke(), B_OK);
	ASSERT_TRUE(waitForMessages(other, 1));
	EXPECT_TRUE(window->received.empty());

	// A target that has gone makes Invoke fail.
	quitWindow(other);
	// The button still refers to the window that quit, and the failure is reported through the
	// status instead of a message being queued.
	EXPECT_EQ(button->Invoke(), B_BAD_PORT_ID);
	quitWindow(window);
}

TEST(ControlTest, CheckBoxValueIsCurrentWhenItsMessageIsHandled)
{
	CheckWindow* window = new CheckWindow;
	BCheckBox* box =
		new BCheckBox(BRect(14, 156, 118, 170), "", "Any Response", new BMessage(kMsgResponse));
	window->box = box;
	window->AddChild(box);
	window->Show();

	QWidget* widget = BPrivate::view_focus_widget(box);
	QTest::mouseClick(widget, Qt::LeftButton);
	// Each click is waited for before the next. The handler reads the current value, so two clicks
	// made before any handling would record B_CONTROL_OFF twice instead of on, then off.
	ASSERT_TRUE(waitForMessages(window, 1));
	QTest::mouseClick(widget, Qt::LeftButton);
	ASSERT_TRUE(waitForMessages(window, 2));
	EXPECT_EQ(window->valuesSeen, (std::vector<int32>{B_CONTROL_ON, B_CONTROL_OFF}));
	void* source = nullptr;
	window->received[0].FindPointer("source", &source);
	EXPECT_EQ(source, (void*)box);

	// Code sets the value without sending; Qt shows it.
	box->SetValue(B_CONTROL_ON);
	EXPECT_TRUE(static_cast<QCheckBox*>(widget)->isChecked());
	// A value other than on or off is not stored as given: 7 reads back as B_CONTROL_ON.
	box->SetValue(7);
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	box->SetEnabled(false);
	QTest::mouseClick(widget, Qt::LeftButton);
	// The condition is never true, so this runs the event loop up to its limit and gives an
	// unwanted message time to arrive before the count is checked.
	BPrivate::run_until([] { return false; }, 20000);
	EXPECT_EQ(window->received.size(), 2u);
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	quitWindow(window);
}

TEST(ControlTest, EnterInvokesTheDefaultButtonInsteadOfTyping)
{
	RecordingWindow* window = new RecordingWindow;
	BTextView* field = new BTextView(
		BRect(10, 10, 200, 30), "text", BRect(0, 0, 190, 20), B_FOLLOW_NONE, B_WILL_DRAW);
	BButton* ok =
		new BButton(BRect(290, 296, 340, 318), "ok", "OK", new BMessage(B_QUIT_REQUESTED));
	BButton* cancel =
		new BButton(BRect(230, 296, 280, 318), "cancel", "Cancel", new BMessage('cncl'));
	window->AddChild(field);
	window->AddChild(ok);
	window->AddChild(cancel);
	ok->SetTarget(nullptr, nullptr);
	// Replaces the B_QUIT_REQUESTED message given at construction, so pressing Enter later
	// delivers 'okay' and does not ask the window to quit.
	ok->SetMessage(new BMessage('okay'));
	window->SetDefaultButton(ok);
	EXPECT_EQ(window->DefaultButton(), ok);
	EXPECT_TRUE(ok->IsDefault());
	EXPECT_TRUE(static_cast<QPushButton*>(BPrivate::view_focus_widget(ok))->isDefault());
	window->Show();
	field->MakeFocus(true);

	QTest::keyClicks(BPrivate::view_focus_widget(field), "ab");
	QTest::keyClick(BPrivate::view_focus_widget(field), Qt::Key_Return);
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].what, (uint32)'okay');
	void* source = nullptr;
	window->received[0].FindPointer("source", &source);
	EXPECT_EQ(source, (void*)ok);
	// No newline was added, so the default button took Enter before the text view could insert it.
	EXPECT_STREQ(field->Text(), "ab");

	// Another default button takes over; none means Enter types.
	cancel->MakeDefault(true);
	// A window has one default button at a time: making cancel the default takes that role from
	// ok.
	EXPECT_FALSE(ok->IsDefault());
	EXPECT_EQ(window->DefaultButton(), cancel);
	window->SetDefaultButton(nullptr);
	QTest::keyClick(BPrivate::view_focus_widget(field), Qt::Key_Return);
	EXPECT_STREQ(field->Text(), "ab\n");
	EXPECT_EQ(window->received.size(), 1u);
	quitWindow(window);
}

TEST(ControlTest, LabelsAreShownAsGiven)
{
	BButton* button = new BButton(BRect(0, 0, 50, 22), "", "Save & Quit", nullptr);
	EXPECT_STREQ(button->Label(), "Save & Quit");
	QPushButton* push = static_cast<QPushButton*>(BPrivate::view_focus_widget(button));
	// Qt reads a single ampersand as a shortcut marker, so it is doubled on the widget while
	// Label() still returns the text as given.
	EXPECT_EQ(push->text(), QStringLiteral("Save && Quit"));
	button->SetLabel("Admin...");
	EXPECT_EQ(push->text(), QStringLiteral("Admin..."));
	// The button was made without a message, so there is nothing to send and Invoke refuses.
	EXPECT_EQ(button->Invoke(), B_BAD_VALUE);
	// This button was never added to a window, so the test has to delete it.
	delete button;
}

} // namespace
