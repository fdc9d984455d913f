/*
 * Saves a window's content or a showing file panel as a PNG. Both entry points find the Qt widget
 * and pass it to savePicture, which waits until it is visible, grabs it and enlarges it.
 */
#include "Pictures.h"

#include "Application.h"
#include "KitPrivate.h"

#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QPixmap>
#include <QPointer>

namespace {

const bigtime_t kOnScreenWait = 10000000;

status_t savePicture(QWidget* widget, const char* path, int32 scale)
{
	if (widget == nullptr || path == nullptr || scale < 1)
		return B_BAD_VALUE;
	// The wait runs the GUI, so the widget may be deleted meanwhile; the pointer then turns null
	// and ends the wait early.
	QPointer<QWidget> watched(widget);
	if (!BPrivate::run_until(
			[&] { return watched.isNull() || watched->isVisible(); }, kOnScreenWait)
		|| watched.isNull())
		return B_TIMED_OUT;
	QPixmap picture = widget->grab();
	// Fast transformation repeats pixels without blending: at scale 3, a 200 by 100 picture
	// becomes 600 by 300.
	if (scale > 1)
		picture =
			picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
	return picture.save(QString::fromUtf8(path), "PNG") ? B_OK : B_IO_ERROR;
}

} // namespace

namespace BPrivate {

status_t save_window_picture(const BWindow* window, const char* path, int32 scale)
{
	if (window == nullptr)
		return B_BAD_VALUE;
	return savePicture(window_widget(window), path, scale);
}

status_t save_file_panel_picture(
	const BFilePanel* panel, const char* path, int32 scale, int32 entries)
{
	if (panel == nullptr)
		return B_BAD_VALUE;
	QFileDialog* dialog = nullptr;
	// The BFilePanel property holds the panel's address, which tells its dialog from another
	// panel's.
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		QFileDialog* found = qobject_cast<QFileDialog*>(widget);
		if (found != nullptr && found->isVisible()
			&& found->property("BFilePanel").value<quintptr>() == (quintptr)panel)
			dialog = found;
	}
	if (dialog == nullptr)
		return B_NAME_NOT_FOUND;
	if (QListView* list = dialog->findChild<QListView*>("listView")) {
		run_until(
			[&] { return list->model()->rowCount(list->rootIndex()) >= entries; }, kOnScreenWait);
	}
	return savePicture(dialog, path, scale);
}

} // namespace BPrivate
