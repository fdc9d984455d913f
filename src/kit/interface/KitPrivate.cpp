/*
 * Looks up views in child lists by index or by name, gives a program without a Qt application an
 * offscreen one, and sets the default look of a push button. The lookups go through
 * BView::FindView for deeper levels.
 */
#include "KitPrivate.h"

#include "Button.h"
#include "View.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstring>

namespace BPrivate {

BView* child_at(const std::vector<BView*>& children, int32 index)
{
	if (index < 0 || index >= (int32)children.size())
		return nullptr;
	return children[index];
}

BView* find_view(const std::vector<BView*>& children, const char* name)
{
	if (name == nullptr)
		return nullptr;
	for (BView* child : children) {
		// A view without a name cannot match, but its children are still searched.
		if (child->Name() != nullptr && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return nullptr;
}

void ensure_widget_support()
{
	// An application that already exists is left as it is, so repeated calls do nothing.
	if (QCoreApplication::instance() != nullptr)
		return;
	// QApplication keeps argc and argv for its whole life.
	static int argc = 3;
	static char name[] = "pelcor";
	static char platformOption[] = "-platform";
	static char platform[] = "offscreen";
	static char* argv[] = {name, platformOption, platform, nullptr};
	// Qt's own diagnostics (no runtime folder, no fonts configured) mean
	// nothing to the user of a console tool.
	qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
		if (type == QtFatalMsg)
			fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
	});
	new QApplication(argc, argv);
	// Closing an alert, perhaps the only window, must not make Qt quit.
	QApplication::setQuitOnLastWindowClosed(false);
}

void set_button_default_look(BButton* button, bool isDefault)
{
	if (button == nullptr)
		return;
	if (QWidget* content = view_focus_widget(button)) {
		if (QPushButton* push = qobject_cast<QPushButton*>(content))
			push->setDefault(isDefault);
	}
}

} // namespace BPrivate
