#include "MenuItem.h"

#include "Menu.h"
#include "MenuPrivate.h"
#include "Message.h"
#include "Window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <atomic>

namespace {

std::atomic<uint64> gNextSerial{1};

// Qt reads '&' as a mnemonic and a tab as the start of a shortcut text.
QString actionText(const std::string& label)
{
	QString text = QString::fromUtf8(label.data(), (qsizetype)label.size());
	if (label.find_first_of("&\t") == std::string::npos)
		return text;
	text.replace(QLatin1Char('&'), QLatin1String("&&"));
	text.replace(QLatin1Char('\t'), QLatin1Char(' '));
	return text;
}

QKeySequence shortcutSequence(char shortcut, uint32 modifiers)
{
	if (shortcut == 0)
		return QKeySequence();
	Qt::KeyboardModifiers qtModifiers = Qt::AltModifier;
	if (modifiers & B_SHIFT_KEY)
		qtModifiers |= Qt::ShiftModifier;
	if (modifiers & B_CONTROL_KEY)
		qtModifiers |= Qt::ControlModifier;
	if (modifiers & B_OPTION_KEY)
		qtModifiers |= Qt::MetaModifier;
	// Qt's codes of printable keys are their upper-case characters.
	int key = QChar::fromLatin1(shortcut).toUpper().unicode();
	return QKeySequence(QKeyCombination(qtModifiers, Qt::Key(key)));
}

} // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers) :
	BInvoker(message, nullptr),
	fData(new BPrivate::MenuItemData),
	fLabel(label != nullptr ? label : ""),
	fSubmenu(nullptr),
	fMenu(nullptr),
	fShortcut(shortcut),
	fModifiers(modifiers),
	fEnabled(true),
	fMarked(false)
{
	init();
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message) :
	BInvoker(message, nullptr),
	fData(new BPrivate::MenuItemData),
	fSubmenu(nullptr),
	fMenu(nullptr),
	fShortcut(0),
	fModifiers(0),
	fEnabled(true),
	fMarked(false)
{
	// A menu opens from one item only; a second claim leaves it alone.
	if (submenu != nullptr && submenu->fSuperitem == nullptr) {
		fSubmenu = submenu;
		fLabel = submenu->Name() != nullptr ? submenu->Name() : "";
		fEnabled = submenu->fEnabled;
		submenu->fSuperitem = this;
	}
	init();
	if (fSubmenu != nullptr) {
		// Also shows the marked item's label when the menu asks for it.
		fSubmenu->updateTitle();
		fSubmenu->mirrorItems();
	}
}

void BMenuItem::init()
{
	fData->serial = gNextSerial++;
	if (fSubmenu != nullptr)
		fSubmenu->MenuPrivate()->list->setTitle(actionText(fLabel));
	// Shortcuts work through the action; others wait for it to be needed.
	if (fShortcut != 0)
		makeAction();
}

// The Qt action is made when the item is first shown in a list, gets a
// shortcut or is looked at by the kit: a menu of thousands of items that
// is never opened makes none.
void BMenuItem::makeAction() const
{
	if (fData->action != nullptr)
		return;
	BMenuItem* self = const_cast<BMenuItem*>(this);
	QAction* action = new QAction(actionText(fLabel));
	fData->action = action;
	action->setShortcutContext(Qt::WindowShortcut);
	if (fSubmenu != nullptr)
		action->setMenu(fSubmenu->MenuPrivate()->list);
	QObject::connect(action, &QAction::triggered, action, [self] {
		// Qt toggles a checkable action itself; the item's own state
		// decides, and the choice marks it in the window's turn.
		self->mirrorState();
		if (self->fSubmenu == nullptr)
			BPrivate::choose_item(self);
	});
	self->mirrorState();
	if (fShortcut != 0)
		action->setShortcut(shortcutSequence(fShortcut, fModifiers));
}

BMenuItem::~BMenuItem()
{
	if (fMenu != nullptr)
		fMenu->RemoveItem(this);
	if (fSubmenu != nullptr) {
		if (fData->action != nullptr)
			fData->action->setMenu(static_cast<QMenu*>(nullptr));
		fSubmenu->fSuperitem = nullptr;
		delete fSubmenu;
	}
	delete fData->action;
	delete fData;
}

void BMenuItem::SetLabel(const char* label)
{
	std::string newLabel = label != nullptr ? label : "";
	if (newLabel == fLabel)
		return;
	fLabel = newLabel;
	mirror();
	if (fMenu != nullptr)
		fMenu->itemChanged(this);
}

void BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fSubmenu != nullptr) {
		fSubmenu->fEnabled = enabled;
		fSubmenu->mirrorItems();
	}
	mirrorState();
	if (fMenu != nullptr)
		fMenu->itemChanged(this);
}

bool BMenuItem::IsEnabled() const
{
	return fEnabled && (fMenu == nullptr || fMenu->IsEnabled());
}

void BMenuItem::SetMarked(bool marked)
{
	fMarked = marked;
	mirrorState();
	if (fMenu != nullptr)
		fMenu->itemMarked(this);
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = modifiers;
	if (fShortcut != 0)
		makeAction();
	mirror();
	if (fMenu != nullptr)
		fMenu->shortcutChanged(this);
}

BRect BMenuItem::Frame() const
{
	// The menu lays its items out when they are looked at.
	if (fMenu != nullptr)
		fMenu->layoutItems();
	return fFrame;
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fShortcut != 0 ? (fModifiers | B_COMMAND_KEY) : 0;
	return fShortcut;
}

status_t BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_NOT_ALLOWED;
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;
	BMessenger target;
	if (HasTarget()) {
		target = Messenger();
	} else {
		BWindow* window = fMenu != nullptr ? fMenu->root()->Window() : nullptr;
		if (window == nullptr)
			return B_NO_INIT;
		target = BMessenger(window);
	}

	if (fMenu != nullptr && fMenu->IsRadioMode())
		SetMarked(true);

	BMessage copy(*message);
	copy.RemoveName("index");
	copy.AddInt32("index", fMenu != nullptr ? fMenu->IndexOf(this) : -1);
	return SendInvoke(copy, &target);
}

const void* BMenuItem::InvokeSource() const
{
	return static_cast<const BMenuItem*>(this);
}

void BMenuItem::mirror()
{
	QString text = actionText(fLabel);
	if (fSubmenu != nullptr)
		fSubmenu->MenuPrivate()->list->setTitle(text);
	QAction* action = fData->action;
	if (action == nullptr)
		return;
	action->setText(text);
	mirrorState();
	action->setShortcut(shortcutSequence(fShortcut, fModifiers));
}

void BMenuItem::mirrorState()
{
	QAction* action = fData->action;
	if (action == nullptr)
		return;
	action->setEnabled(IsEnabled());
	// Only a marked item shows a check mark; an unmarked checkable action
	// would show an empty box.
	action->setCheckable(fMarked);
	action->setChecked(fMarked);
}

namespace BPrivate {

QAction* menu_item_action(const BMenuItem* item)
{
	if (item == nullptr)
		return nullptr;
	MenuItemData::makeAction(item);
	return item->Data()->action;
}

void MenuItemData::makeAction(const BMenuItem* item)
{
	item->makeAction();
}

} // namespace BPrivate
