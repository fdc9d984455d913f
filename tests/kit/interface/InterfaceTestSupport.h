#ifndef INTERFACE_TEST_SUPPORT_H
#define INTERFACE_TEST_SUPPORT_H

#include <Application.h>
#include <Message.h>
#include <Window.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include <vector>

// A window that keeps a copy of every message its MessageReceived sees.
class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(BRect frame = BRect(100, 80, 450, 408),
		uint32 flags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE, window_type type = B_TITLED_WINDOW) :
		BWindow(frame, "recording", type, flags)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		received.push_back(*message);
		BWindow::MessageReceived(message);
	}

	std::vector<BMessage> received;
};

// Ends a window the way its owner would.
inline void quitWindow(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}

// Runs the loop until the window has handled count messages.
inline bool waitForMessages(RecordingWindow* window, size_t count)
{
	return BPrivate::run_until([&] { return window->received.size() >= count; });
}

#endif // INTERFACE_TEST_SUPPORT_H
