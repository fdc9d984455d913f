// Input helpers for the tests that drive real widgets.
#ifndef GUI_TEST_SUPPORT_H
#define GUI_TEST_SUPPORT_H

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QString>
#include <QTest>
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

// Clicks a text widget, as the user does before pasting, and pastes while
// the clipboard, and the primary selection where the platform has one, hold
// a data object with nothing in it, as when no program owns them: Ctrl+V,
// then the middle button.
inline void pasteNothing(QWidget* widget)
{
	// Qt pastes only into a widget that has the focus of the active window.
	widget->window()->activateWindow();
	EXPECT_TRUE(QTest::qWaitForWindowActive(widget->window()));
	QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(widget);
	QWidget* surface = area != nullptr ? area->viewport() : widget;
	QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
	QClipboard* clipboard = QApplication::clipboard();
	clipboard->setMimeData(new QMimeData);
	QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
	if (clipboard->supportsSelection()) {
		clipboard->setMimeData(new QMimeData, QClipboard::Selection);
		QTest::mouseClick(surface, Qt::MiddleButton, Qt::NoModifier, QPoint(3, 3));
	}
	clipboard->clear();
}

// Counts the drags a text view starts, installed as an event filter on its
// viewport: Qt parents each drag object there, the one child that is not a
// widget.
class DragCounter : public QObject {
public:
	bool eventFilter(QObject*, QEvent* event) override
	{
		if (event->type() == QEvent::ChildAdded) {
			QObject* child = static_cast<QChildEvent*>(event)->child();
			if (child != nullptr && !child->isWidgetType())
				drags++;
		}
		return false;
	}

	int drags = 0;
};

#endif // GUI_TEST_SUPPORT_H
