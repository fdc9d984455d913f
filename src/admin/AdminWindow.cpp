#include "AdminWindow.h"

#include "AdminMenus.h"
#include "AdminTexts.h"
#include "AppResources.h"
#include "ResizeText.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Beep.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <ScrollView.h>

#include <cstring>

AdminWindow::AdminWindow(BWindow* parent) :
	BWindow(findWindowLocation(parent), "Administration", B_TITLED_WINDOW, 0, B_CURRENT_WORKSPACE),
	_parent(parent),
	_menu_bar(nullptr),
	_text_view(nullptr),
	_current(0),
	_parent_messenger(),
	_loaded(""),
	_parent_ended(false)
{
	if (parent != nullptr)
		_parent_messenger = BMessenger(parent);

	BRect bounds = Bounds();

	_menu_bar = MakeAdminMenus();
	AddChild(_menu_bar);
	float width;
	float height;
	_menu_bar->GetPreferredSize(&width, &height);
	_menu_bar->ResizeTo(width + 1, height);
	float menuBottom = _menu_bar->Frame().bottom;

	BRect frame(0, menuBottom + 1, bounds.Width() - 14, bounds.Height());
	BRect textRect = frame.OffsetToCopy(0, 0);
	textRect.InsetBy(4, 4);
	_text_view = new ResizeText(frame, textRect);

	BScrollView* scrollView =
		new BScrollView("", _text_view, B_FOLLOW_ALL_SIDES, 0, false, true, B_PLAIN_BORDER);
	AddChild(scrollView);

	if (Lock()) {
		_text_view->SetWordWrap(true);
		_text_view->MakeFocus(true);
		Unlock();
	}

	_current = 0;
	SetupText(_current);
}

void AdminWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgAdminChoose:
			chooseText(message);
			break;
		case kMsgWindowGone:
			parentGone();
			break;
		case kMsgAdminNewParent:
			newParent(message);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool AdminWindow::QuitRequested()
{
	int32 index = findChecked();
	status_t status = SaveText(index);
	if (status != B_OK && textChanged() && !askToDiscard(index, status))
		return false;

	if (_parent != nullptr) {
		BMessage gone(kMsgWindowGone);
		_parent_messenger.SendMessage(&gone);
	}
	// The author window's end ends the program, unless this window refused
	// to go then; the program then ends with this window, so it never runs
	// on without one. Should the application be asking the windows already,
	// the request finds none left and quits all the same.
	if (_parent_ended && be_app != nullptr && be_app->CountWindows() == 1)
		be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

void AdminWindow::SetupText(int32 index)
{
	if (index == kExchangeRatesIndex) {
		_loaded_stored = FindAppText(kFirstAdminTextId);
		Str text = ShownExchangeRates(_loaded_stored);
		_text_view->SetText(text, text.length());
	} else if (IsAdminTextIndex(index)) {
		FindText(kFirstAdminTextId + index);
	}
	if (IsAdminTextIndex(index))
		_loaded = _text_view->Text();

	if (Lock()) {
		_text_view->Select(0, 0);
		_text_view->ScrollToSelection();
		Unlock();
	}
}

status_t AdminWindow::SaveText(int32 index)
{
	Str text(_text_view->Text());
	Str stored;
	bool ownerChanged = false;
	status_t status;
	if (index == kExchangeRatesIndex) {
		stored = StoredExchangeRates(text);
		status = ReplaceAppText(kFirstAdminTextId, stored, &ownerChanged, storeCheck());
	} else if (IsAdminTextIndex(index)) {
		stored = text;
		status = ReplaceText(kFirstAdminTextId + index, text, &ownerChanged);
	} else {
		return B_OK;
	}
	// What is stored now is what the text on show was loaded from.
	if (status == B_OK && ownerChanged)
		ReportOwnerChanged();
	if (status == B_OK) {
		_loaded = text;
		_loaded_stored = stored;
		_loaded_stored += "";
	}
	return status;
}

void AdminWindow::FindText(int32 id)
{
	Str text = FindAppText(id);
	_loaded_stored = text;
	text += "";
	_text_view->SetText(text);
}

status_t AdminWindow::ReplaceText(int32 id, Str& text, bool* ownerChanged)
{
	return ReplaceAppText(id, text, ownerChanged, storeCheck());
}

// Another program may have stored the text since it was loaded. Text on
// show that nobody changed here would only put the old one back over it,
// so it is stored only over the text it was loaded from; the store then
// gives B_CANCELED, which loses nothing.
StoredDataCheck AdminWindow::storeCheck()
{
	return [this](const void* data, size_t size) {
		if (textChanged())
			return true;
		Str stored = TextFromRsrcData(data, size);
		const char* loaded = _loaded_stored;
		if (stored == nullptr || loaded == nullptr)
			return stored == nullptr && loaded == nullptr;
		return strcmp(stored, loaded) == 0;
	};
}

BRect AdminWindow::findWindowLocation(BWindow* parent)
{
	// Without a parent the window takes the place it would have beside an
	// author window at the usual spot.
	BRect frame = parent != nullptr ? parent->Frame() : BRect(50, 50, 530, 410);
	frame.right += 120;
	frame.OffsetBy(20, 20);
	return frame;
}

int32 AdminWindow::findChecked()
{
	BMenu* menu = _menu_bar->SubmenuAt(0);
	return menu != nullptr ? menu->FindMarkedIndex() : -1;
}

void AdminWindow::markContentsMenu(int32 index, bool marked)
{
	BMenu* menu = _menu_bar->SubmenuAt(0);
	BMenuItem* item = menu != nullptr ? menu->ItemAt(index) : nullptr;
	if (item != nullptr)
		item->SetMarked(marked);
}

void AdminWindow::chooseText(BMessage* message)
{
	int32 index;
	if (message->FindInt32("index", &index) != B_OK)
		index = 0;
	// Only the menu's own items name a text; any other index would leave
	// no item marked and the text on show unsaved at closing.
	if (!IsAdminTextIndex(index))
		return;

	// Typing that cannot be stored stays on show, to be stored later or
	// copied elsewhere; the choice is refused.
	status_t status = SaveText(_current);
	if (status != B_OK && textChanged()) {
		reportUnstoredChoice(_current, status);
		return;
	}
	markContentsMenu(_current, false);
	markContentsMenu(index, true);
	SetupText(index);
	_current = index;
}

void AdminWindow::parentGone()
{
	_parent = nullptr;
	_parent_ended = true;
}

void AdminWindow::newParent(BMessage* message)
{
	void* parent = nullptr;
	BMessenger messenger;
	if (message->FindPointer(kAdminParentWindow, &parent) != B_OK || parent == nullptr
		|| message->FindMessenger(kAdminParentMessenger, &messenger) != B_OK)
		return;
	_parent = static_cast<BWindow*>(parent);
	_parent_messenger = messenger;
	_parent_ended = false;
}

bool AdminWindow::textChanged() const
{
	const char* shown = _text_view->Text();
	const char* loaded = _loaded;
	return strcmp(shown != nullptr ? shown : "", loaded != nullptr ? loaded : "") != 0;
}

Str AdminWindow::unstoredText(int32 index, status_t status)
{
	Str what("The text '");
	what += IsAdminTextIndex(index) ? gAdminStrings[index] : "";
	what += "'";
	Str text = NotStoredText(what, status);
	text += ".";
	return text;
}

void AdminWindow::reportUnstoredChoice(int32 index, status_t status)
{
	Str text = unstoredText(index, status);
	text += " It is still on show.";
	BAlert* alert = new BAlert("", text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	beep();
	alert->Go();
}

bool AdminWindow::askToDiscard(int32 index, status_t status)
{
	BAlert* alert = new BAlert("", unstoredText(index, status), "Discard", "Keep Open", nullptr,
		B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	beep();
	return alert->Go() == 0;
}
