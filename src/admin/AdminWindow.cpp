#include "AdminWindow.h"

#include "AdminMenus.h"
#include "AppResources.h"
#include "ResizeText.h"
#include "Utf8.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <ScrollView.h>

#include <string>

namespace {

const int32 kExchangeRatesIndex = 0;

bool isAdminIndex(int32 index)
{
	return index >= 0 && index < kAdminTextCount;
}

// Length of the UTF-8 character that starts at offset; bytes that do not
// form one count as characters of a single byte.
size_t characterLength(const std::string& text, size_t offset)
{
	return (size_t)Utf8CharacterLength(text.c_str() + offset, text.size() - offset);
}

// Start of the character that ends just before offset (offset > 0).
size_t previousCharacter(const std::string& text, size_t offset)
{
	for (size_t start = offset - 1; start + 4 >= offset; start--) {
		if (!Utf8IsContinuation(text[start]))
			return characterLength(text, start) == offset - start ? start : offset - 1;
		if (start == 0)
			break;
	}
	return offset - 1;
}

// The exchange rates as shown: one entry per line, spaces where the stored
// form has hyphens.
void toShownRates(char* text)
{
	if (text == nullptr)
		return;
	for (char* c = text; *c != '\0'; c++) {
		if (*c == ',')
			*c = '\n';
		else if (*c == '-')
			*c = ' ';
	}
}

// The exchange rates as stored: entries separated by commas, and the
// neighbours of a parenthesised part turned into hyphens. A neighbour is a
// whole character, so a multi-byte character next to a parenthesis becomes
// one hyphen rather than a broken sequence; a parenthesis at either end of
// the text has no neighbour there to rewrite.
std::string toStoredRates(const char* shown)
{
	std::string text(shown != nullptr ? shown : "");
	for (size_t i = 0; i < text.size(); i++) {
		switch (text[i]) {
			case '\n':
				text[i] = ',';
				break;
			case '(':
				if (i > 0) {
					size_t start = previousCharacter(text, i);
					text.replace(start, i - start, "-");
					i = start + 1;
				}
				break;
			case ')':
				if (i + 1 < text.size())
					text.replace(i + 1, characterLength(text, i + 1), "-");
				break;
			default:
				break;
		}
	}
	return text;
}

} // namespace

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
		Str text = FindAppText(kFirstAdminTextId);
		toShownRates(text);
		_text_view->SetText(text, text.length());
	} else if (isAdminIndex(index)) {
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
		ReplaceAppText(kFirstAdminTextId, toStoredRates(text).c_str());
	} else if (isAdminIndex(index)) {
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
	if (!isAdminIndex(index))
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
