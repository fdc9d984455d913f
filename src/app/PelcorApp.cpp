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
	_product_list = ProductEntry::GetResourceList();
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
// confirmed edits. A store that fails must not lose them: the user is told
// why and gets the window back on the same list, to retry or to cancel.
void PelcorApp::windowGoing(BMessage* message)
{
	// The window is deleted once it has quit; nothing may reach it now.
	_author_window = nullptr;
	_author_messenger = BMessenger();

	bool store = false;
	if (message->FindBool(kAuthorWindowList, &store) != B_OK || !store)
		return;
	status_t status = ProductEntry::SaveResourceList(_product_list);
	if (status == B_OK)
		return;

	reportFailedSave(status);
	openAuthorWindow();
	_refused_quits++;
}

void PelcorApp::openAuthorWindow()
{
	_author_window = new AuthorWindow(this, _product_list);
	_author_messenger = BMessenger(_author_window);
	_author_window->Show();
}

void PelcorApp::reportFailedSave(status_t status)
{
	Str text("The product entries could not be stored in the Remitto file");
	entry_ref ref;
	BPath path;
	if (GetRemittoRef(&ref) == B_OK && path.SetTo(&ref) == B_OK) {
		text += " '";
		text += path.Path();
		text += "'";
	}
	text += ": ";
	text += status_text(status);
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
	_author_window->OpenFile(message);
	_author_window->Unlock();
}
