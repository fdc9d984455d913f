#include "WidgetsTestSupport.h"

#include <Button.h>
#include <EditText.h>
#include <Message.h>

#include <QAbstractEventDispatcher>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>

namespace {

const uint32 kMsgPing = 'ping';

class DragWindow : public FieldWindow {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgPing)
			pings++;
		else
			FieldWindow::MessageReceived(message);
	}

	int32 pings = 0;
};

class DragTest : public WidgetsTest {
protected:
	void SetUp() override
	{
		WidgetsTest::SetUp();
		fWindow = new DragWindow;
		fAuthor = new EditText(BRect(10, 10, 300, 28), "author", "Someone", false);
		fComment = new EditText(BRect(10, 40, 300, 58), "comment", "", false);
		fButton = new BButton(BRect(10, 80, 100, 104), "ping", "Ping", new BMessage(kMsgPing));
		fWindow->AddChild(fAuthor);
		fWindow->AddChild(fComment);
		fWindow->AddChild(fButton);
		fWindow->Show();
		ASSERT_TRUE(QTest::qWaitForWindowActive(BPrivate::window_widget(fWindow)));
	}

	void TearDown() override
	{
		quitWindow(fWindow);
		WidgetsTest::TearDown();
	}

	// Timers of the text edit itself: Qt's auto-scroll timer is its only one.
	static int timersOf(QObject* object)
	{
		return (int)QAbstractEventDispatcher::instance()->registeredTimers(object).size();
	}

	DragWindow* fWindow = nullptr;
	EditText* fAuthor = nullptr;
	EditText* fComment = nullptr;
	BButton* fButton = nullptr;
};

// Selected text dragged out of a 17-pixel field, upward or downward, starts
// one drag; Qt's auto-scroll timer, which the pointer outside the field
// starts, neither starts it again nor outlives the drag, and the window
// goes on taking clicks.
TEST_F(DragTest, DraggingTextOutOfAFieldStartsOneDragAndTheWindowGoesOn)
{
	struct Row {
		const char* label;
		int direction;
	};
	for (const Row& row : {Row{"upward", -1}, Row{"downward", 1}}) {
		SCOPED_TRACE(row.label);
		fWindow->Lock();
		fComment->TextView()->SetText("moved text");
		fComment->TextView()->MakeFocus(true);
		fComment->TextView()->SelectAll();
		fWindow->Unlock();
		QTextEdit* edit = static_cast<QTextEdit*>(keysOf(fComment->TextView()));
		QWidget* viewport = edit->viewport();
		ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
		DragCounter counter;
		viewport->installEventFilter(&counter);

		// Out of the field within the drag distance, then past it.
		const int x = 10;
		const int middle = viewport->height() / 2;
		const int outside = row.direction < 0 ? -2 : viewport->height() + 1;
		QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x, middle));
		QTest::mouseMove(viewport, QPoint(x, outside));
		QTest::mouseMove(viewport, QPoint(x, middle + row.direction * 14));
		QTest::mouseMove(viewport, QPoint(x, middle + row.direction * 30));
		EXPECT_EQ(counter.drags, 1);
		EXPECT_TRUE(BPrivate::run_until([&] { return timersOf(edit) == 0; }))
			<< "the auto-scroll timer runs on after the drag";

		// What the timer would send next starts nothing.
		QPoint away(x, middle + row.direction * 40);
		QMouseEvent timerMove(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton,
			Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(viewport, &timerMove);
		EXPECT_EQ(counter.drags, 1);

		int32 pings = fWindow->pings;
		QTest::mouseClick(keysOf(fButton), Qt::LeftButton);
		EXPECT_TRUE(BPrivate::run_until([&] { return fWindow->pings == pings + 1; }));

		// Selecting by dragging inside the field works as before.
		QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, middle));
		QTest::mouseMove(viewport, QPoint(40, middle));
		QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(40, middle));
		int32 start = -1;
		int32 finish = -1;
		fComment->TextView()->GetSelection(&start, &finish);
		EXPECT_EQ(start, 0);
		EXPECT_GT(finish, 2);
		EXPECT_EQ(counter.drags, 1);

		// And by words after a double click.
		fWindow->Lock();
		fComment->TextView()->Select(0, 0);
		fWindow->Unlock();
		QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, middle));
		QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, middle));
		QTest::mouseMove(viewport, QPoint(60, middle));
		QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, middle));
		fComment->TextView()->GetSelection(&start, &finish);
		EXPECT_EQ(start, 0);
		EXPECT_GT(finish, 5);
		EXPECT_EQ(counter.drags, 1);
		viewport->removeEventFilter(&counter);
	}
}

} // namespace
