#include "PelcorApp.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Beep.h>
#include <Entry.h>
#include <List.h>
#include <Message.h>
#include <Path.h>

#include <AppResources.h>
#include <AuthorWindow.h>
#include <ProductEntry.h>
#include <Str.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

const char kSignature[] = "application/x-vnd.pelcor-author";
// The installed desktop entry and icon are named after it.
const char kDesktopEntry[] = "com.pelcor.author";

} // namespace

PelcorApp::PelcorApp() :
	BApplication(kSignature),
	_author_window(nullptr),
	_product_list(nullptr),
	_refused_quits(0)
{
	// Without its icon the program still runs, with the platform's.
	SetDesktopEntry(kDesktopEntry);
	_product_list = _snapshot.ReadList();
	openAuthorWindow();
}

PelcorApp::~PelcorApp()
{
	if (_product_list != nullptr) {
		ProductEntry::DeleteList(_product_list);
		_product_list = nullptr;
	}
}

void PelcorApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgWindowGone:
			windowGoing(message);
			break;
		default:
			BApplication::MessageReceived(message);
			break;
	}
}

// The author window is closing; with "list" true our list holds its
// confirmed edits. They are never lost: when another program has changed
// the stored list since it was read, the user chooses whether to store over
// it; a store that fails is reported. Either way a user who does not store
// gets the window back on the same list, to retry or to cancel.
void PelcorApp::windowGoing(BMessage* message)
{
	// The window is deleted once it has quit; nothing may reach it now.
	_author_window = nullptr;
	_author_messenger = BMessenger();

	bool store = false;
	if (message->FindBool(kAuthorWindowList, &store) != B_OK || !store)
		return;

	// An empty list is not stored, so it overwrites nothing. The store
	// itself checks again with the file locked, so that a list another
	// program stores while the question is open, or just after, is asked
	// about in turn instead of being overwritten.
	bool changed = _product_list->CountItems() > 0 && _snapshot.StoreLosesChanges();
	auto mayReplace = [this](const void* records, size_t size) {
		return _snapshot.MayReplace(records, size);
	};
	bool ownerChanged = false;
	status_t status;
	do {
		if (changed) {
			if (!askToStoreOverChanges()) {
				openAuthorWindow(message);
				_refused_quits++;
				return;
			}
			// Those changes are the ones the user chose to store over.
			_snapshot.AcceptSeen();
		}
		status = ProductEntry::SaveResourceList(_product_list, &ownerChanged, mayReplace);
		changed = true;
	} while (status == B_CANCELED);

	if (status == B_OK) {
		if (ownerChanged)
			ReportOwnerChanged();
		return;
	}

	reportFailedSave(status);
	openAuthorWindow(message);
	_refused_quits++;
}

void PelcorApp::openAuthorWindow(const BMessage* gone)
{
	_author_window = new AuthorWindow(this, _product_list);
	_author_messenger = BMessenger(_author_window);
	if (gone != nullptr)
		_author_window->TakeOver(gone);
	_author_window->Show();
}

bool PelcorApp::askToStoreOverChanges()
{
	Str path = RemittoPath();
	Str text("The Remitto file '");
	text += (const char*)path != nullptr ? (const char*)path : kRemittoAppName;
	text += "' was changed by another program after it was opened. Store your product list "
			"over those changes?";
	BAlert* alert =
		new BAlert("", text, "Cancel", "Store", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	beep();
	return alert->Go() == 1;
}

void PelcorApp::reportFailedSave(status_t status)
{
	Str text = NotStoredText("The product entries", status);
	text += ". Your edits are still in the window: press OK to try again, or Cancel to "
			"leave without storing them.";

	BAlert* alert = new BAlert("", text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	beep();
	alert->Go();
}

bool PelcorApp::QuitRequested()
{
	if (_refused_quits > 0) {
		_refused_quits--;
		return false;
	}
	return BApplication::QuitRequested();
}

// The kit hands over as arguments what it could not find as files.
void PelcorApp::ArgvReceived(int32 argc, char** argv)
{
	for (int32 i = 1; i < argc; i++) {
		struct stat info;
		status_t status = BEntry(argv[i]).GetStat(&info);
		beep();
		fprintf(stderr, "%s: cannot read '%s': %s\n", kProgramName, argv[i],
			status_text(status != B_OK ? status : B_ENTRY_NOT_FOUND));
	}
}

// A file opened with the application becomes a new product, imported only
// after the window's form has been committed, as the Import button does.
void PelcorApp::RefsReceived(BMessage* message)
{
	type_code type;
	int32 count = 0;
	if (message->GetInfo("refs", &type, &count) != B_OK || count != 1 || _author_window == nullptr
		|| !_author_messenger.LockTarget()) {
		beep();
		return;
	}
	status_t status = _author_window->OpenFile(message);
	_author_window->Unlock();
	if (status == B_OK || status == B_CANCELED)
		return;

	entry_ref ref;
	BPath path;
	if (message->FindRef("refs", &ref) == B_OK && path.SetTo(&ref) == B_OK)
		fprintf(
			stderr, "%s: cannot read '%s' as a product entry file\n", kProgramName, path.Path());
}
