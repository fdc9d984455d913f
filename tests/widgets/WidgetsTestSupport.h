#ifndef WIDGETS_TEST_SUPPORT_H
#define WIDGETS_TEST_SUPPORT_H

#include <AlignedText.h>
#include <Application.h>
#include <KitPrivate.h>
#include <Messenger.h>
#include <Window.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

// A plain titled window for holding fields.
class FieldWindow : public BWindow {
public:
	explicit FieldWindow(BRect frame = BRect(100, 80, 450, 408), const char* title = "fields") :
		BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
	}
};

// Ends a window the way its owner would and waits until it is gone.
inline void quitWindow(BWindow* window)
{
	BMessenger messenger(window);
	if (window->Lock())
		window->Quit();
	EXPECT_TRUE(BPrivate::run_until([&] { return !messenger.IsValid(); }));
}

// The Qt widget that takes a view's keys.
inline QWidget* keysOf(const BView* view)
{
	return BPrivate::view_focus_widget(view);
}

// Every test starts and ends without a text field anywhere, so that the
// process-wide registry holds only what the test makes.
class WidgetsTest : public testing::Test {
protected:
	void SetUp() override { ASSERT_EQ(AlignedText::CountTextFields(), 0); }
	void TearDown() override { EXPECT_FALSE(AlignedText::HasTabList()); }
};

#endif // WIDGETS_TEST_SUPPORT_H
