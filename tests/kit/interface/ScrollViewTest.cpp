/*
 * Wraps a 60-line text view in a scroll view, then checks the frames of both, that moving the bar
 * scrolls the text, and that bar and text follow the window's right edge when it grows.
 */
#include "InterfaceTestSupport.h"

#include <KitPrivate.h>
#include <ScrollView.h>
#include <TextView.h>

#include <QScrollBar>
#include <QTextEdit>

#include <string>

namespace {

TEST(ScrollViewTest, TakesTheTargetsPlaceAndScrollsItsText)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 420, 320), 0);
	BRect bounds = window->Bounds();
	// Leaves 14 units free on the right for the bar: the window is 320 wide, so the frame is (0,
	// 20, 306, 220).
	BRect frame(0, 20, bounds.Width() - 14, bounds.Height());
	BTextView* text = new BTextView(frame, "", frame.OffsetToCopy(0, 0).InsetByCopy(4, 4),
		be_fixed_font, nullptr, B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS);
	std::string lines;
	for (int32 i = 0; i < 60; i++)
		lines += "line " + std::to_string(i) + "\n";
	text->SetText(lines.c_str());
	BScrollView* scroll = new BScrollView("", text, B_FOLLOW_ALL, 0, false, true, B_PLAIN_BORDER);
	window->AddChild(scroll);
	window->Show();

	// One pixel of border around the target, the bar on the right.
	EXPECT_EQ(scroll->Frame(), BRect(-1, 19, bounds.Width() + 1, bounds.Height() + 1));
	EXPECT_EQ(text->Parent(), scroll);
	EXPECT_EQ(text->Frame().LeftTop(), BPoint(1, 1));
	EXPECT_EQ(scroll->Target(), text);
	EXPECT_TRUE(scroll->HasScrollBar(B_VERTICAL));
	EXPECT_FALSE(scroll->HasScrollBar(B_HORIZONTAL));

	QScrollBar* bar = nullptr;
	// Direct children only, because the text edit deeper down has scroll bars of its own.
	for (QScrollBar* candidate : BPrivate::view_widget(scroll)->findChildren<QScrollBar*>(
			 QString(), Qt::FindDirectChildrenOnly))
		bar = candidate;
	ASSERT_NE(bar, nullptr);
	// With a maximum of 0 the comparison below would hold without any scrolling.
	ASSERT_TRUE(BPrivate::run_until([&] { return bar->maximum() > 0; }));
	EXPECT_TRUE(bar->isEnabled());
	QTextEdit* edit = static_cast<QTextEdit*>(BPrivate::view_focus_widget(text));
	bar->setValue(bar->maximum());
	EXPECT_EQ(edit->verticalScrollBar()->value(), bar->maximum());

	// Resizing the window keeps the bar at the right edge.
	window->ResizeBy(40, 20);
	// The widget is now 363 pixels wide: column 362 is the border, so the bar ends at 361.
	EXPECT_EQ(bar->geometry().right(), BPrivate::view_widget(scroll)->width() - 2);
	// The target sits one pixel in from the scroll view's left edge.
	EXPECT_EQ(text->Frame().right, 1 + bounds.Width() - 14 + 40);
	quitWindow(window);
}

} // namespace
