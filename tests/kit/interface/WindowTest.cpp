/*
 * Drives windows through the kit and checks the QWidget behind them, so that a change made on one
 * side is seen on the other. A test creates its window with new, usually shows it, acts on it or
 * on its widget, and then spins the event loop through run_until or waitForMessages until the
 * effect arrives. Quitting deletes the window, so a test ends with quitWindow or with a quit it
 * waits for, and must not touch the pointer after that.
 */
#include "InterfaceTestSupport.h"

#include <AppDefs.h>
#include <Button.h>
#include <KitPrivate.h>
#include <Messenger.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include <QTest>
#include <QWidget>

namespace {

// Tells a flag when deleted and logs whether quit requests had a source.
class TrackedWindow : public BWindow {
public:
	// The flag must outlive the window, because the destructor writes through this pointer.
	TrackedWindow(bool* deleted, uint32 flags = 0, window_type type = B_TITLED_WINDOW) :
		BWindow(BRect(50, 50, 250, 150), "tracked", type, flags),
		fDeleted(deleted)
	{
	}

	~TrackedWindow() override { *fDeleted = true; }

	bool QuitRequested() override
	{
		BMessage* message = CurrentMessage();
		requests++;
		// With no current message there is no source either, so null is tested before the message
		// is asked.
		withSource = message != nullptr && message->HasPointer("source");
		return allowQuit;
	}

	int32 requests = 0;
	// Starts as true so that a later false proves QuitRequested has run and found no source.
	bool withSource = true;
	bool allowQuit = true;

private:
	bool* fDeleted;
};

TEST(WindowTest, CloseBoxAsksWithoutSourceAndTheWindowIsDeletedAfterQuitting)
{
	bool deleted = false;
	TrackedWindow* window = new TrackedWindow(&deleted);
	// The first close is refused so that the same window can be asked twice: once to stay visible,
	// once to go.
	window->allowQuit = false;
	window->Show();
	// Taken while the window lives, because after the deletion the messenger is what the test can
	// still ask.
	BMessenger messenger(window);
	QWidget* widget = BPrivate::window_widget(window);

	widget->close();
	ASSERT_TRUE(BPrivate::run_until([&] { return window->requests == 1; }));
	EXPECT_FALSE(window->withSource);
	EXPECT_FALSE(deleted);
	EXPECT_TRUE(widget->isVisible());

	window->allowQuit = true;
	widget->close();
	ASSERT_TRUE(BPrivate::run_until([&] { return deleted; }));
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
	EXPECT_FALSE(messenger.LockTarget());
}

TEST(WindowTest, ANotClosableWindowIgnoresItsCloseBox)
{
	bool deleted = false;
	TrackedWindow* window = new TrackedWindow(&deleted, B_NOT_CLOSABLE | B_NOT_RESIZABLE);
	window->Show();
	QWidget* widget = BPrivate::window_widget(window);
	EXPECT_FALSE(widget->windowFlags() & Qt::WindowCloseButtonHint);
	// Equal limits are how B_NOT_RESIZABLE shows up in the widget.
	EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
	widget->close();
	// Something that must not happen cannot be waited for, so a condition that stays false lets
	// the loop run until the time limit.
	BPrivate::run_until([] { return false; }, 20000);
	EXPECT_EQ(window->requests, 0);
	EXPECT_FALSE(deleted);
	quitWindow(window);
	EXPECT_TRUE(deleted);
}

TEST(WindowTest, MessagesPostedBeforeShowWaitForIt)
{
	RecordingWindow* window = new RecordingWindow;
	window->PostMessage('prod');
	BPrivate::run_until([] { return false; }, 20000);
	EXPECT_TRUE(window->received.empty());
	window->Show();
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].what, (uint32)'prod');
	quitWindow(window);
}

TEST(WindowTest, FrameMoveAndResize)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 80, 450, 408), 0);
	window->Show();
	QWidget* widget = BPrivate::window_widget(window);
	EXPECT_EQ(window->Frame(), BRect(100, 80, 450, 408));
	window->MoveTo(120, 100);
	EXPECT_EQ(window->Frame(), BRect(120, 100, 470, 428));
	// BRect edges are inclusive and Qt sizes are counts: 470 - 120 + 1 = 351 wide and 428 - 100 +
	// 1 = 329 high.
	EXPECT_EQ(widget->geometry(), QRect(120, 100, 351, 329));
	window->ResizeTo(470, 328);
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 470, 328));
	EXPECT_EQ(widget->size(), QSize(471, 329));

	// A resize by the window system reaches the views too.
	BView* all = new BView(window->Bounds(), "all", B_FOLLOW_ALL, 0);
	window->AddChild(all);
	widget->resize(500, 300);
	ASSERT_TRUE(BPrivate::run_until([&] { return all->Bounds().Width() == 499; }));
	EXPECT_EQ(all->Bounds(), BRect(0, 0, 499, 299));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 499, 299));
	quitWindow(window);
}

TEST(WindowTest, WaitForThreadReturnsOnceTheWindowIsGoneWhileOthersRun)
{
	RecordingWindow* dialog =
		new RecordingWindow(BRect(0, 0, 240, 80), B_NOT_RESIZABLE, B_MODAL_WINDOW);
	RecordingWindow* other = new RecordingWindow;
	other->Show();
	dialog->Show();
	EXPECT_EQ(BPrivate::window_widget(dialog)->windowModality(), Qt::ApplicationModal);
	// The thread id is fetched before the wait, as the dialog no longer exists once the wait
	// returns.
	thread_id thread = dialog->Thread();
	ASSERT_GE(thread, 0);

	// While waiting, the other window is served and the dialog is closed
	// by a button of its own.
	BButton* ok = new BButton(BRect(10, 10, 60, 32), "ok", "OK", new BMessage(B_QUIT_REQUESTED));
	dialog->AddChild(ok);
	other->PostMessage('ping');
	QTest::mouseClick(BPrivate::view_focus_widget(ok), Qt::LeftButton);
	status_t exitValue = B_ERROR;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	EXPECT_EQ(other->received.size(), 1u);
	// The id is used up by the first wait, so asking again is an error and does not block.
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_BAD_THREAD_ID);
	quitWindow(other);
}

TEST(WindowTest, ScreenFrameIsInclusive)
{
	RecordingWindow* window = new RecordingWindow;
	BScreen screen(window);
	ASSERT_TRUE(screen.IsValid());
	BRect frame = screen.Frame();
	QRect geometry = BPrivate::window_widget(window)->screen()->geometry();
	// A screen 1920 pixels wide has a frame from 0 to 1919, whose Width() is 1919.
	EXPECT_EQ(frame.Width() + 1, geometry.width());
	EXPECT_EQ(frame.Height() + 1, geometry.height());
	EXPECT_EQ(BScreen().Frame(), frame);
	quitWindow(window);
}

TEST(WindowTest, FontsExistOnceTheApplicationDoes)
{
	font_family plain;
	font_family fixed;
	be_plain_font->GetFamilyAndStyle(&plain, nullptr);
	be_fixed_font->GetFamilyAndStyle(&fixed, nullptr);
	EXPECT_STRNE(plain, "");
	EXPECT_STRNE(fixed, "");
	EXPECT_TRUE(be_fixed_font->IsFixed());
	EXPECT_FALSE(be_plain_font->IsFixed());
	EXPECT_TRUE(be_bold_font->Face() & B_BOLD_FACE);
	EXPECT_GT(be_plain_font->StringWidth("Registration Code"), 0);
	BFont copy;
	// A default font equals the plain one but is a value of its own: if resizing it changed the
	// global font too, the two would still compare equal.
	EXPECT_EQ(copy, *be_plain_font);
	copy.SetSize(20);
	EXPECT_NE(copy, *be_plain_font);
}

} // namespace
