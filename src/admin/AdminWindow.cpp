#include "AdminWindow.h"

#include "AdminMenus.h"
#include "AdminTexts.h"
#include "AppResources.h"
#include "ResizeText.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <ScrollView.h>

AdminWindow::AdminWindow(BWindow* parent) :
	BWindow(findWindowLocation(parent), "Administration", B_TITLED_WINDOW, 0, B_CURRENT_WORKSPACE),
	_parent(parent),
	_menu_bar(nullptr),
	_text_view(nullptr),
	_current(0),
	_parent_messenger()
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
	SaveText(findChecked());
	if (_parent != nullptr) {
		BMessage gone(kMsgWindowGone);
		_parent_messenger.SendMessage(&gone);
	}
	return true;
}

void AdminWindow::SetupText(int32 index)
{
	if (index == kExchangeRatesIndex) {
		Str text = ShownExchangeRates(FindAppText(kFirstAdminTextId));
		_text_view->SetText(text, text.length());
	} else if (IsAdminTextIndex(index)) {
		FindText(kFirstAdminTextId + index);
	}

	if (Lock()) {
		_text_view->Select(0, 0);
		_text_view->ScrollToSelection();
		Unlock();
	}
}

void AdminWindow::SaveText(int32 index)
{
	Str text(_text_view->Text());
	if (index == kExchangeRatesIndex) {
		ReplaceAppText(kFirstAdminTextId, StoredExchangeRates(text));
	} else if (IsAdminTextIndex(index)) {
		ReplaceText(kFirstAdminTextId + index, text);
	}
}

void AdminWindow::FindText(int32 id)
{
	Str text = FindAppText(id);
	text += "";
	_text_view->SetText(text);
}

void AdminWindow::ReplaceText(int32 id, Str& text)
{
	ReplaceAppText(id, text);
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

	SaveText(_current);
	markContentsMenu(_current, false);
	markContentsMenu(index, true);
	SetupText(index);
	_current = index;
}

void AdminWindow::parentGone()
{
	_parent = nullptr;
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
}
