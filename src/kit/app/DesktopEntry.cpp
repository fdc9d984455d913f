// BApplication::SetDesktopEntry: what ties the windows to the installed
// desktop files.

#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cstdlib>
#include <cstring>

namespace {

// Where an icon is looked for, in order: the prefix the executable runs
// from, then the XDG data folders with their defaults.
QStringList dataFolders()
{
	QStringList folders;
	folders << QDir::cleanPath(
		QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));

	const char* dataHome = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	if (dataHome != nullptr && dataHome[0] == '/')
		folders << QString::fromLocal8Bit(dataHome);
	else if (home != nullptr && home[0] == '/')
		folders << QString::fromLocal8Bit(home) + QStringLiteral("/.local/share");

	const char* dataDirs = getenv("XDG_DATA_DIRS");
	QString dirs = dataDirs != nullptr && dataDirs[0] != '\0'
		? QString::fromLocal8Bit(dataDirs)
		: QStringLiteral("/usr/local/share:/usr/share");
	for (const QString& folder : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
		if (folder.startsWith(QLatin1Char('/')))
			folders << folder;
	}
	return folders;
}

// The SVG drawn at the sizes window systems ask for; drawn here rather
// than left to Qt's icon plugin, which may not be installed.
QIcon renderedIcon(const QString& path)
{
	QSvgRenderer renderer(path);
	if (!renderer.isValid())
		return QIcon();
	QIcon icon;
	for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
		QPixmap pixmap(size, size);
		pixmap.fill(Qt::transparent);
		QPainter painter(&pixmap);
		renderer.render(&painter);
		painter.end();
		icon.addPixmap(pixmap);
	}
	return icon;
}

} // namespace

status_t BApplication::SetDesktopEntry(const char* id)
{
	if (id == nullptr || id[0] == '\0' || strchr(id, '/') != nullptr)
		return B_BAD_VALUE;
	QString name = QString::fromUtf8(id);
	QGuiApplication::setDesktopFileName(name);

	QString relative =
		QStringLiteral("/icons/hicolor/scalable/apps/") + name + QStringLiteral(".svg");
	for (const QString& folder : dataFolders()) {
		QString path = folder + relative;
		if (!QFileInfo(path).isFile())
			continue;
		QIcon icon = renderedIcon(path);
		if (icon.isNull())
			continue;
		QApplication::setWindowIcon(icon);
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}
