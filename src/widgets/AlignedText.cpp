/*
 * Runs text fields that filter keys and pass the focus among themselves. Construction enters a
 * field in a shared registry and destruction takes it out; joining a window applies alignment and
 * font. KeyDown sorts keys into navigation, digit filtering or base-class editing. Navigation
 * locks the window first and the registry second, picks a target by walking the registry, then
 * focuses it after releasing the registry but before unlocking the window.
 */
#include "AlignedText.h"

#include <Beep.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <List.h>
#include <Window.h>

#include <mutex>

BList* AlignedText::_tab_list = nullptr;

namespace {

// Guards _tab_list. It is only ever taken last: no window lock is acquired
// while it is held, so it cannot take part in a deadlock.
std::mutex& tabListLock()
{
	// Built on first use, so a field constructed during static initialisation still finds a
	// working lock.
	static std::mutex lock;
	return lock;
}

bool isDigitsOnlyKey(uint8 byte)
{
	if (byte >= '0' && byte <= '9')
		return true;
	switch (byte) {
		case '-':
		case B_SPACE:
		case B_BACKSPACE:
		case B_DELETE:
		case B_LEFT_ARROW:
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
		case B_DOWN_ARROW:
		case B_HOME:
		case B_END:
		case B_PAGE_UP:
		case B_PAGE_DOWN:
			return true;
		default:
			return false;
	}
}

} // namespace

AlignedText::AlignedText(BRect frame, const char* name, BRect textRect, bool alignRight) :
	BTextView(frame, name, textRect, be_fixed_font, nullptr, B_FOLLOW_NONE, B_WILL_DRAW),
	_align_right(alignRight),
	_digits_only(false)
{
	{
		// The inner block releases the registry before SetWordWrap calls into the view.
		std::lock_guard<std::mutex> guard(tabListLock());
		if (_tab_list == nullptr)
			_tab_list = new BList;
		_tab_list->AddItem(this);
	}
	SetWordWrap(false);
}

AlignedText::~AlignedText()
{
	std::lock_guard<std::mutex> guard(tabListLock());
	if (_tab_list != nullptr) {
		_tab_list->RemoveItem(this);
		// The last field takes the registry with it; the next one constructed makes a new one.
		if (_tab_list->IsEmpty()) {
			delete _tab_list;
			_tab_list = nullptr;
		}
	}
}

void AlignedText::AttachedToWindow()
{
	BTextView::AttachedToWindow();
	SetAlignment(_align_right ? B_ALIGN_RIGHT : B_ALIGN_LEFT);
	SetFont(be_fixed_font, B_FONT_FAMILY_AND_STYLE);
}

void AlignedText::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == nullptr || numBytes <= 0)
		return;
	if (IsHidden()) {
		beep();
		return;
	}
	// Tab is tested before the digits-only filter, which would refuse it. If the keyboard state
	// cannot be read, Tab moves forward.
	if ((uint8)bytes[0] == B_TAB) {
		// The live keyboard state, not what the key event recorded.
		key_info info;
		uint32 state = get_key_info(&info) == B_OK ? info.modifiers : 0;
		if ((state & (B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY)) != 0)
			GotoPreviousTextField(Window());
		else
			GotoNextTextField(Window());
		return;
	}
	if (_digits_only) {
		DigitsOnlyKeyDown(bytes, numBytes);
		return;
	}
	BTextView::KeyDown(bytes, numBytes);
}

bool AlignedText::AcceptsDrop(const BMessage*)
{
	return !_digits_only;
}

void AlignedText::DigitsOnlyKeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == nullptr || numBytes <= 0)
		return;
	// The first byte alone decides, so a multi-byte UTF-8 character is refused by its lead byte.
	if (!isDigitsOnlyKey((uint8)bytes[0])) {
		beep();
		return;
	}
	BTextView::KeyDown(bytes, numBytes);
}

void AlignedText::GotoNextTextField(BWindow* window)
{
	gotoTextField(window, true);
}

void AlignedText::GotoPreviousTextField(BWindow* window)
{
	gotoTextField(window, false);
}

void AlignedText::gotoTextField(BWindow* window, bool forward)
{
	if (window == nullptr)
		return;
	// The window's lock comes first and keeps the chosen field alive: only
	// a holder of that lock may destroy the window's views.
	if (!window->Lock())
		return;
	AlignedText* target;
	{
		std::lock_guard<std::mutex> guard(tabListLock());
		target = findTextField(window, forward);
	}
	if (target != nullptr) {
		target->MakeFocus(true);
		target->SelectAll();
	}
	window->Unlock();
}

AlignedText* AlignedText::findTextField(BWindow* window, bool forward) const
{
	if (_tab_list == nullptr)
		return nullptr;
	int32 count = _tab_list->CountItems();
	int32 start = _tab_list->IndexOf((void*)this);
	if (start < 0)
		return nullptr;
	int32 position = start;
	while (true) {
		// Adding count - 1 steps back without a negative remainder: with 3 fields, position 0 goes
		// to 2. A lone field returns to start at once and ends the walk.
		position = forward ? (position + 1) % count : (position + count - 1) % count;
		if (position == start)
			return nullptr;
		AlignedText* field = static_cast<AlignedText*>(_tab_list->ItemAt(position));
		// Only fields of window are looked at beyond their window pointer.
		if (field->Window() == window && !field->IsHidden())
			return field;
	}
}

bool AlignedText::HasTabList()
{
	std::lock_guard<std::mutex> guard(tabListLock());
	return _tab_list != nullptr;
}

int32 AlignedText::CountTextFields()
{
	std::lock_guard<std::mutex> guard(tabListLock());
	return _tab_list != nullptr ? _tab_list->CountItems() : 0;
}

AlignedText* AlignedText::TextFieldAt(int32 index)
{
	// The lock covers the lookup alone and does not keep the returned field alive.
	std::lock_guard<std::mutex> guard(tabListLock());
	return _tab_list != nullptr ? static_cast<AlignedText*>(_tab_list->ItemAt(index)) : nullptr;
}
