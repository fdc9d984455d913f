// Input helpers for the tests that drive real widgets.
#ifndef GUI_TEST_SUPPORT_H
#define GUI_TEST_SUPPORT_H

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types UTF-8 text into a widget one character at a time, as a keyboard
// would (QTest's own helpers take Latin-1 only).
inline void typeText(QWidget* widget, const char* utf8)
{
	for (char32_t code : QString::fromUtf8(utf8).toUcs4()) {
		QString text = QString::fromUcs4(&code, 1);
		QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
		QApplication::sendEvent(widget, &press);
		QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
		QApplication::sendEvent(widget, &release);
	}
}

#endif // GUI_TEST_SUPPORT_H
