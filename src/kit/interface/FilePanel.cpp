/*
 * Lets the user pick files to open or a place to save in a Qt file dialog, and sends the choice as
 * a message. The settings live in Data from construction on; Show builds the dialog from them on
 * first use and reuses it afterwards. A choice in the dialog (filesSelected) and one made by
 * file_panel_choose both end in Deliver, which builds and sends the message. The panel shown last
 * is remembered in a file-wide pointer, which its destructor clears.
 */
#include "FilePanel.h"

#include "AppDefs.h"
#include "Application.h"
#include "Entry.h"
#include "KitPrivate.h"
#include "Message.h"
#include "Path.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

BFilePanel* gLastShown = nullptr;

bool isDirectory(const std::string& path)
{
	// stat follows symbolic links, so a link to a folder counts as a folder.
	struct stat info;
	return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Falls back step by step and so never returns an empty string: $HOME if it is an existing folder,
// then the current folder, then "/" when getcwd fails, as it does for a path that does not fit the
// buffer.
std::string homeDirectory()
{
	const char* home = getenv("HOME");
	if (home != nullptr && isDirectory(home)) {
		BPath path(home);
		if (path.InitCheck() == B_OK)
			return path.Path();
	}
	char buffer[4096];
	if (getcwd(buffer, sizeof(buffer)) != nullptr)
		return buffer;
	return "/";
}

// Gives an empty string for a null, incomplete or unresolvable ref, which the callers treat as no
// folder.
std::string refPath(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory == nullptr || ref->name == nullptr)
		return std::string();
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return std::string();
	return path.Path();
}

// The desktop's own file dialog (Qt's native one, or the portal's) where
// the desktop offers one: Qt falls back to its own dialog where none is.
// The offscreen and minimal platforms of tests and console tools always get
// Qt's own, which can be driven there.
bool desktopDialogWanted()
{
	QString platform = QGuiApplication::platformName();
	return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The dialog keeps itself visible after an accepted choice when the panel
// is not to hide when done; QFileDialog has no setting for that.
class PanelDialog : public QFileDialog {
public:
	explicit PanelDialog(bool hideWhenDone) :
		fHideWhenDone(hideWhenDone)
	{
	}

	void done(int result) override
	{
		// Returning early skips the hiding, so the user can choose again. A rejected dialog still
		// goes on to QFileDialog::done and closes, whatever fHideWhenDone says.
		if (result == QDialog::Accepted && !fHideWhenDone)
			return;
		QFileDialog::done(result);
	}

protected:
	// The name field's completion list is a window of its own: left open
	// when Enter takes a typed path, it would swallow the next click in
	// another window.
	void hideEvent(QHideEvent* event) override
	{
		for (QCompleter* completer : findChildren<QCompleter*>()) {
			if (completer->popup() != nullptr && completer->popup()->isVisible())
				completer->popup()->hide();
		}
		QFileDialog::hideEvent(event);
	}

private:
	bool fHideWhenDone;
};

} // namespace

struct BFilePanel::Data {
	file_panel_mode mode = B_OPEN_PANEL;
	BMessenger target;
	// Where the next dialog starts. While a dialog exists the user may have browsed elsewhere, so
	// GetPanelDirectory asks the dialog instead.
	std::string directory;
	uint32 nodeFlavors = B_FILE_NODE;
	bool allowMultiple = true;
	std::unique_ptr<BMessage> message;
	bool modal = false;
	bool hideWhenDone = true;
	std::string saveText;
	// Becomes null by itself if the dialog is destroyed elsewhere; Show then makes a new one.
	QPointer<PanelDialog> dialog;

	uint32 What() const;
	void MakeDialog(BFilePanel* panel);
	// Sends the choice and hides the panel when done; the paths are absolute.
	status_t Deliver(const std::vector<std::string>& paths);
	void HideDialog();
};

uint32 BFilePanel::Data::What() const
{
	if (message)
		return message->what;
	return mode == B_SAVE_PANEL ? (uint32)B_SAVE_REQUESTED : (uint32)B_REFS_RECEIVED;
}

// Reads the settings once, when the dialog is made. The dialog gets no parent, so the panel's
// destructor has to delete it.
void BFilePanel::Data::MakeDialog(BFilePanel* panel)
{
	BPrivate::ensure_widget_support();
	PanelDialog* made = new PanelDialog(hideWhenDone);
	// Set ahead of the other properties, because Qt wants this choice made before the dialog is
	// configured.
	made->setOption(QFileDialog::DontUseNativeDialog, !desktopDialogWanted());
	made->setProperty("BFilePanel", QVariant::fromValue((quintptr)panel));
	made->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
	if (mode == B_SAVE_PANEL) {
		made->setAcceptMode(QFileDialog::AcceptSave);
		made->setFileMode(QFileDialog::AnyFile);
		made->setWindowTitle(QStringLiteral("Save"));
	} else {
		made->setAcceptMode(QFileDialog::AcceptOpen);
		// Folder mode needs directories to be the only kind asked for: B_DIRECTORY_NODE alone
		// (0x04) has no file or symlink bit and selects it, while 0x05 also holds B_FILE_NODE and
		// gets a file mode. allowMultiple counts only in the file modes.
		if ((nodeFlavors & (B_FILE_NODE | B_SYMLINK_NODE)) == 0
			&& (nodeFlavors & B_DIRECTORY_NODE) != 0) {
			made->setFileMode(QFileDialog::Directory);
			made->setOption(QFileDialog::ShowDirsOnly, true);
		} else {
			made->setFileMode(
				allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
		}
		made->setWindowTitle(QStringLiteral("Open"));
	}
	made->setDirectory(QString::fromStdString(directory));
	if (mode == B_SAVE_PANEL && !saveText.empty())
		made->selectFile(QString::fromUtf8(saveText.c_str()));

	// The dialog emits its choice before it hides itself, so the panel only
	// sends here; hiding is the dialog's own.
	QObject::connect(made, &QFileDialog::filesSelected, made, [this](const QStringList& files) {
		// The lambda keeps a pointer to this Data. That holds because the connection ends with the
		// dialog, and the destructor deletes the dialog before Data goes.
		std::vector<std::string> paths;
		for (const QString& file : files)
			paths.push_back(QFileInfo(file).absoluteFilePath().toStdString());
		// Remembers the folder the user browsed to, so a later dialog would start there.
		if (dialog)
			directory = dialog->directory().absolutePath().toStdString();
		Deliver(paths);
	});
	dialog = made;
}

// Returns at the first failure, before anything is sent, so the target gets the whole choice or
// nothing. In a save panel paths must not be empty, as the first one is read unchecked.
status_t BFilePanel::Data::Deliver(const std::vector<std::string>& paths)
{
	BMessage sent(What());
	if (message)
		sent = *message;
	if (mode == B_SAVE_PANEL) {
		// The file itself need not exist. "/home/me/a.txt" is split into a ref for "/home/me" and
		// the name "a.txt".
		BPath chosen(paths.front().c_str());
		BPath folder;
		if (chosen.InitCheck() != B_OK || chosen.GetParent(&folder) != B_OK)
			return B_BAD_VALUE;
		entry_ref directoryRef;
		status_t status = get_ref_for_path(folder.Path(), &directoryRef);
		BPath above;
		// For "/a/b/c.txt" with "/a" missing, folder is "/a/b" and above is "/a", so the ref is
		// put together by hand from "/a" and "b".
		if (status == B_ENTRY_NOT_FOUND && folder.GetParent(&above) == B_OK) {
			// A folder missing more than one level deep is still the user's
			// choice: the target finds it missing, as it does a folder
			// missing one level deep, and can say so.
			directoryRef = entry_ref(above.Path(), folder.Leaf());
			// Null members mean the ref could not store its strings.
			status = directoryRef.directory != nullptr && directoryRef.name != nullptr
				? B_OK
				: B_NO_MEMORY;
		}
		if (status != B_OK)
			return status;
		sent.AddRef("directory", &directoryRef);
		sent.AddString("name", chosen.Leaf());
	} else {
		for (const std::string& path : paths) {
			entry_ref ref;
			status_t status = get_ref_for_path(path.c_str(), &ref);
			if (status != B_OK)
				return status;
			sent.AddRef("refs", &ref);
			if (!allowMultiple)
				break;
		}
	}
	return target.SendMessage(&sent);
}

void BFilePanel::Data::HideDialog()
{
	if (dialog && dialog->isVisible())
		dialog->hide();
}

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* startDirectory,
	uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message, void* /*filter*/,
	bool modal, bool hideWhenDone) :
	fData(std::make_unique<Data>())
{
	fData->mode = mode;
	fData->target = target != nullptr ? *target : be_app_messenger;
	std::string start = refPath(startDirectory);
	// A start folder that is missing or not a folder is replaced by the home folder; the
	// constructor reports no error.
	fData->directory = isDirectory(start) ? start : homeDirectory();
	fData->nodeFlavors = nodeFlavors != 0 ? nodeFlavors : (uint32)B_FILE_NODE;
	fData->allowMultiple = allowMultipleSelection;
	if (message != nullptr)
		fData->message = std::make_unique<BMessage>(*message);
	fData->modal = modal;
	fData->hideWhenDone = hideWhenDone;
}

BFilePanel::~BFilePanel()
{
	// Keeps last_file_panel from handing out a deleted panel.
	if (gLastShown == this)
		gLastShown = nullptr;
	if (fData->dialog) {
		fData->dialog->hide();
		// Deleted at once and not later through the event loop, since the dialog's lambda points
		// into Data, which is freed right after this.
		delete fData->dialog.data();
	}
}

void BFilePanel::Show()
{
	if (!fData->dialog)
		fData->MakeDialog(this);
	gLastShown = this;
	fData->dialog->show();
	// show does nothing for a panel that is already visible, so these two calls bring it in front
	// of other windows.
	fData->dialog->raise();
	fData->dialog->activateWindow();
}

void BFilePanel::Hide()
{
	fData->HideDialog();
}

bool BFilePanel::IsShowing() const
{
	return fData->dialog && fData->dialog->isVisible();
}

void BFilePanel::SetSaveText(const char* text)
{
	// Stored even without a dialog; MakeDialog applies it when a save dialog is built.
	fData->saveText = text != nullptr ? text : "";
	if (fData->dialog && fData->mode == B_SAVE_PANEL)
		fData->dialog->selectFile(QString::fromUtf8(fData->saveText.c_str()));
}

void BFilePanel::SetTarget(BMessenger target)
{
	// Deliver reads the target when it sends, so an open dialog follows the change too.
	fData->target = target;
}

BMessenger BFilePanel::Messenger() const
{
	return fData->target;
}

void BFilePanel::SetPanelDirectory(const char* path)
{
	if (path == nullptr)
		return;
	BPath normalized(path);
	if (normalized.InitCheck() != B_OK || !isDirectory(normalized.Path()))
		return;
	// Stored whether or not a dialog exists, so a dialog made later starts here as well.
	fData->directory = normalized.Path();
	if (fData->dialog)
		fData->dialog->setDirectory(QString::fromStdString(fData->directory));
}

void BFilePanel::SetPanelDirectory(const entry_ref* ref)
{
	std::string path = refPath(ref);
	if (!path.empty())
		SetPanelDirectory(path.c_str());
}

void BFilePanel::GetPanelDirectory(entry_ref* ref) const
{
	if (ref == nullptr)
		return;
	std::string path = fData->directory;
	if (fData->dialog)
		path = fData->dialog->directory().absolutePath().toStdString();
	entry_ref result;
	// On failure the caller's ref keeps its old content.
	if (get_ref_for_path(path.c_str(), &result) == B_OK)
		*ref = result;
}

void BFilePanel::SetMessage(BMessage* message)
{
	if (message != nullptr)
		fData->message = std::make_unique<BMessage>(*message);
	else
		fData->message.reset();
}

file_panel_mode BFilePanel::PanelMode() const
{
	return fData->mode;
}

namespace BPrivate {

BFilePanel* last_file_panel()
{
	return gLastShown;
}

status_t file_panel_choose(BFilePanel* panel, const char* path)
{
	if (panel == nullptr || path == nullptr)
		return B_BAD_VALUE;
	BFilePanel::Data* data = panel->fData.get();

	std::vector<std::string> paths;
	std::string text(path);
	size_t start = 0;
	// Splits at '\n' and drops empty pieces. "a\n\nb" has size 4: start 0 gives "a", start 2 finds
	// an empty piece, start 3 gives "b", and start 5 ends the loop.
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		if (end > start)
			paths.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	if (paths.empty())
		return B_BAD_VALUE;
	if (data->mode == B_SAVE_PANEL && paths.size() != 1)
		return B_BAD_VALUE;
	if (data->mode == B_OPEN_PANEL && paths.size() > 1 && !data->allowMultiple)
		return B_BAD_VALUE;

	// Every path is checked before the panel is touched, so one bad path leaves its folder
	// unchanged and sends nothing.
	std::vector<std::string> absolute;
	for (const std::string& one : paths) {
		entry_ref ref;
		status_t status = get_ref_for_path(one.c_str(), &ref);
		if (status != B_OK)
			return status;
		if (data->mode == B_SAVE_PANEL && (ref.name == nullptr || ref.name[0] == '\0'))
			return B_BAD_VALUE;
		BPath normalized(&ref);
		if (normalized.InitCheck() != B_OK)
			return normalized.InitCheck();
		if (data->mode == B_OPEN_PANEL) {
			struct stat info;
			// lstat does not follow links, so a symbolic link whose target is gone is still an
			// entry that can be chosen. A save panel skips this test because its file may be new.
			if (lstat(normalized.Path(), &info) != 0)
				return B_ENTRY_NOT_FOUND;
		}
		absolute.push_back(normalized.Path());
	}

	// The folder of the choice is where the panel stands afterwards, as
	// after the user's own browsing.
	BPath first(absolute.front().c_str());
	BPath folder;
	// With several paths the folder of the first one counts. SetPanelDirectory ignores a missing
	// folder, so saving into one leaves the panel where it was.
	if (first.GetParent(&folder) == B_OK)
		panel->SetPanelDirectory(folder.Path());

	status_t status = data->Deliver(absolute);
	// Hidden here because this route does not pass through PanelDialog::done, and only after
	// sending, whose status is kept for the caller.
	if (data->hideWhenDone)
		data->HideDialog();
	return status;
}

status_t file_panel_cancel(BFilePanel* panel)
{
	if (panel == nullptr)
		return B_BAD_VALUE;
	panel->Hide();
	return B_OK;
}

} // namespace BPrivate
