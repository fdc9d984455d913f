/*
 * Looks up a window's screen once, at construction, and keeps its frame; later moves of the window
 * do not change it.
 */
#include "Screen.h"

#include "KitPrivate.h"
#include "Window.h"

#include <QGuiApplication>
#include <QScreen>

BScreen::BScreen(BWindow* window) :
	fValid(false)
{
	if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
		return;
	QScreen* screen = nullptr;
	if (window != nullptr) {
		BRect frame = window->Frame();
		// The window's centre picks the screen; when it lies on none, the widget's own Qt screen
		// is used.
		screen = QGuiApplication::screenAt(
			QPoint((int)(frame.left + frame.right) / 2, (int)(frame.top + frame.bottom) / 2));
		if (screen == nullptr)
			screen = BPrivate::window_widget(window)->screen();
	}
	if (screen == nullptr)
		screen = QGuiApplication::primaryScreen();
	if (screen == nullptr)
		return;
	QRect geometry = screen->geometry();
	fFrame = BRect((float)geometry.left(), (float)geometry.top(), (float)geometry.right(),
		(float)geometry.bottom());
	fValid = true;
}

BScreen::~BScreen()
{
}
