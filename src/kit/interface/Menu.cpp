/*
 * Implements menus that show in two ways: as a view, whose Qt widget draws the items as bar
 * entries or fields, and as a pop-up list held by a QMenu. The order in fItems is the one that
 * counts; added items and moved frames are only marked as pending, and syncList and layoutItems
 * catch up later. A click in the widget either opens the submenu's list or goes to choose_item,
 * which invokes the item in its window's turn. Item widths are cached under a font serial and
 * summed per menu, so that a single change rarely measures every label again.
 */
#include "Menu.h"

#include "AppKitPrivate.h"
#include "KitPrivate.h"
#include "MenuItem.h"
#include "MenuPrivate.h"
#include "Message.h"
#include "Messenger.h"
#include "PopUpMenu.h"
#include "Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Room on each side of a label in a bar.
const float kLabelPadding = 8;
// Room above and below a label: a 10-pixel font gives the usual 19-pixel
// bar.
const float kVerticalPadding = 7;

// Starts at 1 because serial 0 stands for "not measured": itemChanged sets it to force a new
// measurement.
std::atomic<uint64> gNextFontSerial{1};
std::atomic<uint64> gLabelMeasurements{0};

// An item of a bar that shows as a field: one that opens a pop-up menu.
bool isField(const BMenuItem* item)
{
	// A plain item has no submenu; casting null gives null, so it counts as no field.
	return dynamic_cast<const BPopUpMenu*>(item->Submenu()) != nullptr;
}

// Searches the whole tree depth first. It compares serials and not pointers, so it can look for an
// item that may have been deleted since.
BMenuItem* findSerial(const BMenu* menu, uint64 serial)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (item->Data()->serial == serial)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = findSerial(item->Submenu(), serial))
				return found;
		}
	}
	return nullptr;
}

BMenu* topMenu(BMenu* menu)
{
	while (menu->Supermenu() != nullptr)
		menu = menu->Supermenu();
	return menu;
}

// Collects the item's own action first, then those of its submenu at any depth. Items without a
// shortcut are skipped, but their submenus are not.
void collectShortcutActions(const BMenuItem* item, QList<QAction*>* actions)
{
	if (item->Shortcut() != 0)
		actions->append(BPrivate::menu_item_action(item));
	if (const BMenu* submenu = item->Submenu()) {
		for (int32 i = 0; i < submenu->CountItems(); i++)
			collectShortcutActions(submenu->ItemAt(i), actions);
	}
}

// Shortcuts work while the window that holds the top menu of a tree is
// active: the actions of the tree's items that have one belong to the top
// menu's widget. Moves those of item and the items below it from one top
// widget to another (either may be null).
void moveShortcutActions(const BMenuItem* item, QWidget* from, QWidget* to)
{
	if (item->Shortcut() == 0 && item->Submenu() == nullptr)
		return;
	QList<QAction*> actions;
	collectShortcutActions(item, &actions);
	for (QAction* action : actions) {
		if (from != nullptr)
			from->removeAction(action);
		if (to != nullptr)
			to->addAction(action);
	}
}

// The application's style, but a list taller than the screen scrolls
// instead of growing columns past the screen's edge, where its items
// could not be chosen.
class ListStyle : public QProxyStyle {
public:
	int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
		QStyleHintReturn* returnData) const override
	{
		if (hint == SH_Menu_Scrollable)
			return 1;
		return QProxyStyle::styleHint(hint, option, widget, returnData);
	}
};

// One for all lists, going with the application.
QStyle* listStyle()
{
	// The style is a child of the application and dies with it. The QPointer then turns null, and
	// the next call makes a new style for the next application.
	static QPointer<QStyle> style;
	if (style.isNull()) {
		style = new ListStyle;
		style->setParent(QCoreApplication::instance());
	}
	return style;
}

// Brings the QMenu in line with fItems, and returns at once when nothing was added since the last
// time.
void syncList(const BMenu* menu)
{
	BPrivate::MenuData* data = menu->MenuPrivate();
	if (!data->listPending || data->list == nullptr)
		return;
	data->listPending = false;
	// Removals are made at once, so the list holds items of the menu in
	// their order: what follows its part that matches is added again.
	QList<QAction*> current = data->list->actions();
	int32 count = menu->CountItems();
	qsizetype same = 0;
	// With A B D in the list and A B C D in the menu, same stops at 2: D is taken out, then D and
	// C are put back in that order, C before D.
	while (same < current.size() && same < count
		&& current[same] == BPrivate::menu_item_action(menu->ItemAt((int32)same)))
		same++;
	for (qsizetype i = current.size() - 1; i >= same; i--)
		data->list->removeAction(current[i]);
	// Qt looks for the action and for the one to insert before in the
	// whole list; added back to front, each goes before the one added last,
	// which Qt finds at once.
	QAction* before = nullptr;
	for (int32 i = count - 1; i >= (int32)same; i--) {
		QAction* action = BPrivate::menu_item_action(menu->ItemAt(i));
		data->list->insertAction(before, action);
		before = action;
	}
}

} // namespace

namespace BPrivate {

// Draws a menu that is a view: each item as a bar entry, an item that opens
// a pop-up menu as a field. A click opens the item's submenu under it or
// chooses a plain item.
class MenuWidget : public QWidget {
public:
	explicit MenuWidget(BMenu* menu) :
		fMenu(menu),
		fOpenItem(nullptr)
	{
		setFocusPolicy(Qt::NoFocus);
	}

	// Called when the menu is being destroyed. With fMenu null, later paint and mouse events
	// return at once. The list is closed first, while the open item and its submenu still exist.
	void forget()
	{
		closeList();
		fMenu = nullptr;
	}

	// Closes the open list, if it belongs to item (any item when null).
	void closeList(const BMenuItem* item = nullptr)
	{
		if (fOpenItem == nullptr || (item != nullptr && item != fOpenItem))
			return;
		// Disconnected before hiding, so that the handler set up in open does not run as well; the
		// state is reset here instead.
		QObject::disconnect(fHideConnection);
		if (QMenu* list = menu_list(fOpenItem->Submenu()))
			list->hide();
		fOpenItem = nullptr;
		update();
	}

	void open(BMenuItem* item)
	{
		// The list that was open must be closed before fOpenItem and fHideConnection are
		// overwritten, or its connection could no longer be cut.
		closeList();
		QMenu* list = menu_list(item->Submenu());
		QRect cell = to_qrect(item->Frame());
		fOpenItem = item;
		fHideConnection = QObject::connect(list, &QMenu::aboutToHide, this, [this] {
			fOpenItem = nullptr;
			update();
		});
		// A field's list is at least as wide as the field. Zero clears the minimum left from an
		// earlier opening as a field.
		list->setMinimumWidth(isField(item) ? cell.width() : 0);
		if (BMenuItem* marked = item->Submenu()->FindMarked())
			list->setActiveAction(menu_item_action(marked));
		update();
		// Qt's bottom and right are the last pixels inside the cell, hence the 1: a cell from y 0
		// to 18 opens its list at y 19. Plain items of a column open theirs to the right.
		QPoint where = fMenu->Layout() == B_ITEMS_IN_ROW || isField(item)
			? cell.bottomLeft() + QPoint(0, 1)
			: cell.topRight() + QPoint(1, 0);
		list->popup(mapToGlobal(where));
	}

protected:
	void paintEvent(QPaintEvent*) override
	{
		if (fMenu == nullptr)
			return;
		QPainter painter(this);
		QColor background = to_qcolor(fMenu->ViewColor());
		painter.fillRect(rect(), background);
		QPalette colours = palette();
		colours.setColor(QPalette::Window, background);
		colours.setColor(QPalette::Button, background);

		// A row made up of fields alone gets no lower edge. The edge is drawn after the items, so
		// that they do not cover it.
		bool plainItems = false;
		for (int32 i = 0; i < fMenu->CountItems(); i++) {
			BMenuItem* item = fMenu->ItemAt(i);
			QRect cell = to_qrect(item->Frame());
			if (isField(item)) {
				paintField(painter, colours, item, cell);
			} else {
				paintEntry(painter, colours, item, cell);
				plainItems = true;
			}
		}
		if (plainItems && fMenu->Layout() == B_ITEMS_IN_ROW) {
			// The bar's lower edge, under its entries too.
			painter.setPen(background.darker(130));
			painter.drawLine(0, height() - 1, width() - 1, height() - 1);
		}
	}

	void mousePressEvent(QMouseEvent* event) override
	{
		if (fMenu == nullptr || event->button() != Qt::LeftButton)
			return;
		for (int32 i = 0; i < fMenu->CountItems(); i++) {
			BMenuItem* item = fMenu->ItemAt(i);
			if (!to_qrect(item->Frame()).contains(event->position().toPoint()))
				continue;
			// A click on a disabled item is swallowed: it neither opens nor chooses anything.
			if (!item->IsEnabled())
				return;
			if (item->Submenu() != nullptr)
				open(item);
			else
				choose_item(item);
			return;
		}
	}

	// Returning false keeps Qt from using Tab to move the focus, so Tab arrives as an ordinary key
	// press.
	bool focusNextPrevChild(bool) override { return false; }

private:
	void paintField(QPainter& painter, const QPalette& colours, BMenuItem* item, const QRect& cell)
	{
		QStyleOptionComboBox option;
		option.initFrom(this);
		option.palette = colours;
		// initFrom has set the rectangle and state of the whole widget; the lines below narrow
		// them to this one item.
		option.rect = cell;
		option.editable = false;
		option.frame = true;
		if (!item->IsEnabled())
			option.state &= ~QStyle::State_Enabled;
		if (item == fOpenItem)
			option.state |= QStyle::State_On | QStyle::State_Sunken;
		QRect text = style()->subControlRect(
			QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
		option.currentText = fontMetrics().elidedText(
			QString::fromUtf8(item->Label()), Qt::ElideRight, text.width());
		style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
		style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
	}

	void paintEntry(QPainter& painter, const QPalette& colours, BMenuItem* item, const QRect& cell)
	{
		QStyleOptionMenuItem option;
		option.initFrom(this);
		option.palette = colours;
		option.rect = cell;
		option.menuRect = rect();
		option.menuItemType = QStyleOptionMenuItem::Normal;
		option.checkType = QStyleOptionMenuItem::NotCheckable;
		option.font = font();
		option.text = QString::fromUtf8(item->Label());
		// A single ampersand would mark a mnemonic and vanish. "Cut & Paste" is passed as "Cut &&
		// Paste" and drawn with one.
		option.text.replace(QLatin1Char('&'), QLatin1String("&&"));
		if (!item->IsEnabled())
			option.state &= ~QStyle::State_Enabled;
		if (item == fOpenItem)
			option.state |= QStyle::State_Selected | QStyle::State_Sunken;
		style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
	}

	BMenu* fMenu;
	BMenuItem* fOpenItem;
	QMetaObject::Connection fHideConnection;
};

// Hands out the list only after syncing it, so callers see the current items without waiting for
// aboutToShow.
QMenu* menu_list(const BMenu* menu)
{
	if (menu == nullptr)
		return nullptr;
	syncList(menu);
	return menu->MenuPrivate()->list;
}

uint64 menu_label_measurements()
{
	return gLabelMeasurements;
}

QPoint menu_item_point(const BMenuItem* item)
{
	return to_qrect(item->Frame()).center();
}

void choose_item(BMenuItem* item)
{
	BMenu* menu = item->Menu();
	if (menu == nullptr)
		return;
	BMenu* top = topMenu(menu);
	BWindow* window = top->Window();
	// Without a window there is no looper to wait for, so the item is invoked directly.
	if (window == nullptr) {
		item->Invoke();
		return;
	}
	// The call may run later, when the item has been removed or deleted. It therefore carries the
	// serial and looks the item up again; if it is gone from the tree, nothing happens.
	uint64 serial = item->Data()->serial;
	call_in_looper(window, top, [top, serial] {
		if (BMenuItem* chosen = findSerial(top, serial))
			chosen->Invoke();
	});
}

} // namespace BPrivate

BMenu::BMenu(const char* title, menu_layout layout) :
	BView(BRect(0, 0, 0, 0), title, B_FOLLOW_NONE, B_WILL_DRAW),
	fMenuData(new BPrivate::MenuData),
	fSuperitem(nullptr),
	fLayout(layout),
	fResizeToFit(true),
	fEnabled(true),
	fRadioMode(false),
	fLabelFromMarked(false)
{
	// Must be set before init, which reaches resizesNow through ViewStateChanged: such a menu does
	// not size itself until it is in a window.
	fMenuData->listMenu = true;
	init();
}

BMenu::BMenu(BRect frame, const char* title, uint32 resizingMode, uint32 flags, menu_layout layout,
	bool resizeToFit) :
	BView(frame, title, resizingMode, flags),
	fMenuData(new BPrivate::MenuData),
	fSuperitem(nullptr),
	fLayout(layout),
	fResizeToFit(resizeToFit),
	fEnabled(true),
	fRadioMode(false),
	fLabelFromMarked(false)
{
	init();
}

// Shared by both constructors. The list has no parent and is deleted in the destructor; the widget
// becomes the view's content.
void BMenu::init()
{
	fMenuData->list = new QMenu;
	fMenuData->list->setStyle(listStyle());
	fMenuData->list->setTitle(QString::fromUtf8(Name() != nullptr ? Name() : ""));
	QObject::connect(
		fMenuData->list, &QMenu::aboutToShow, fMenuData->list, [this] { syncList(this); });
	fMenuData->widget = new BPrivate::MenuWidget(this);
	BPrivate::set_view_content(this, fMenuData->widget);
	// Item frames take their right or bottom edge from the view's bounds, so a new size makes them
	// stale.
	Data()->layout = [this](int, int) {
		fMenuData->framesPending = true;
		fMenuData->widget->update();
	};
	// Comes last, since it sets the list's font and repaints the widget, and both must exist by
	// then. It also draws the first font serial.
	ViewStateChanged();
}

BMenu::~BMenu()
{
	// The layout function holds this menu's pointer, so it goes before anything it uses.
	Data()->layout = nullptr;
	fMenuData->widget->forget();
	if (fSuperitem != nullptr) {
		// Deleted while an item still opens it: that item stays, plain.
		BMenuItem* superitem = fSuperitem;
		// Both links are cut before the item is mirrored and measured again, so neither step
		// reaches back into this menu. The item may also change from a field to a plain entry,
		// which alters its width.
		fSuperitem = nullptr;
		superitem->fSubmenu = nullptr;
		if (QAction* action = superitem->Data()->action)
			action->setMenu(static_cast<QMenu*>(nullptr));
		superitem->mirror();
		if (superitem->fMenu != nullptr)
			superitem->fMenu->itemChanged(superitem);
	}
	// The list goes first: it lets go of all its actions at once, where
	// each deleted action would look for itself in the list.
	delete fMenuData->list;
	fMenuData->list = nullptr;
	// The menu owns its items. Each is detached before it is deleted, so that it no longer points
	// to a menu that is half gone.
	for (BMenuItem* item : fItems) {
		item->fMenu = nullptr;
		delete item;
	}
	fItems.clear();
	delete fMenuData;
}

bool BMenu::AddItem(BMenuItem* item)
{
	return insertItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
	return insertItem(item, index);
}

bool BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index)
{
	if (submenu == nullptr || submenu->fSuperitem != nullptr || index < 0 || index > CountItems())
		return false;
	// Refuses a menu that is this one or lies above it, which would close a loop. If A holds B,
	// adding A to B walks from B to A and stops there. All checks come before the new item is
	// made, so a refusal leaves nothing to free.
	for (const BMenu* menu = this; menu != nullptr; menu = menu->Supermenu()) {
		if (menu == submenu)
			return false;
	}
	return insertItem(new BMenuItem(submenu), index);
}

// Every AddItem ends here. An index equal to the count appends. On success the menu owns the item;
// on false the caller keeps it, for instance when it already belongs to a menu.
bool BMenu::insertItem(BMenuItem* item, int32 index)
{
	if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	fMenuData->listPending = true;
	// A list on screen has had its aboutToShow already, so it must be updated now.
	if (fMenuData->list->isVisible())
		syncList(this);
	// Whether items are enabled depends on the menus above them, so the new item and everything
	// below it are mirrored again.
	item->mirrorState();
	if (item->fSubmenu != nullptr)
		item->fSubmenu->mirrorItems();
	if (item->fMarked)
		itemMarked(item);
	// With widths 40 and 60 the totals are 100 and 60; adding 50 makes them 150 and 60 without
	// touching the others. While the menu does not resize itself, the label is not measured and
	// the totals are left for updateTotals.
	if (fMenuData->totalsValid && resizesNow()) {
		float width = itemWidth(item);
		fMenuData->widthSum += width;
		fMenuData->widestWidth = std::max(fMenuData->widestWidth, width);
	} else {
		fMenuData->totalsValid = false;
	}
	layoutChanged();
	// Until now the top of its own tree, a submenu kept its shortcuts.
	moveShortcutActions(item,
		item->fSubmenu != nullptr ? item->fSubmenu->fMenuData->widget : nullptr,
		root()->fMenuData->widget);
	return true;
}

// Detaches an item and returns it to the caller, who then owns it. The index must be valid; the
// public methods check it.
BMenuItem* BMenu::takeItem(int32 index)
{
	BMenuItem* item = fItems[index];
	// Done while the item still has its submenu, through which the open list is found.
	fMenuData->widget->closeList(item);
	moveShortcutActions(item, root()->fMenuData->widget,
		item->fSubmenu != nullptr ? item->fSubmenu->fMenuData->widget : nullptr);
	// With widths 40, 60 and 60, taking the 40 leaves 120 and 60. Taking a 60 drops the totals,
	// because only a new pass can tell what is widest now. A width from another font cannot be
	// subtracted either.
	if (fMenuData->totalsValid) {
		BPrivate::MenuItemData* data = item->Data();
		if (data->fontSerial == fMenuData->fontSerial && data->width < fMenuData->widestWidth)
			fMenuData->widthSum -= data->width;
		else
			fMenuData->totalsValid = false;
	}
	fItems.erase(fItems.begin() + index);
	// Removed at once and not left pending: syncList relies on the list holding no action of a
	// foreign item.
	if (QAction* action = item->Data()->action)
		fMenuData->list->removeAction(action);
	item->fMenu = nullptr;
	item->fFrame = BRect();
	// Freed from a disabled menu, the item and its submenu's items may be enabled again.
	item->mirrorState();
	if (item->fSubmenu != nullptr)
		item->fSubmenu->mirrorItems();
	if (item->fMarked)
		updateTitle();
	layoutChanged();
	return item;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	takeItem(index);
	return true;
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return takeItem(index);
}

bool BMenu::RemoveItem(BMenu* submenu)
{
	int32 index = IndexOf(submenu);
	if (index < 0)
		return false;
	BMenuItem* item = takeItem(index);
	if (QAction* action = item->Data()->action)
		action->setMenu(static_cast<QMenu*>(nullptr));
	// Only the item that carried the submenu is deleted. The links are cut first, so its
	// destructor finds no submenu, and the caller gets the submenu back.
	item->fSubmenu = nullptr;
	submenu->fSuperitem = nullptr;
	delete item;
	return true;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || index >= CountItems() || count < 0)
		return false;
	// Cut to what is there: with 5 items, index 3 and count 10, two are removed. Subtracting
	// cannot overflow as index + count could.
	count = std::min(count, CountItems() - index);
	for (int32 i = 0; i < count; i++) {
		// The same index each time, since the items behind move up. Items that are not deleted
		// belong to the caller, who needs pointers of his own to them.
		BMenuItem* item = takeItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

BMenu* BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != nullptr ? item->Submenu() : nullptr;
}

int32 BMenu::CountItems() const
{
	return (int32)fItems.size();
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found != fItems.end() ? (int32)(found - fItems.begin()) : -1;
}

int32 BMenu::IndexOf(BMenu* submenu) const
{
	if (submenu == nullptr)
		return -1;
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->Submenu() == submenu)
			return i;
	}
	return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	// Compares the exact label, case included. An item is tested before its submenu, so the first
	// match in reading order wins.
	for (BMenuItem* item : fItems) {
		if (strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		// An item without a message never matches, whatever command it reports.
		if (item->Message() != nullptr && item->Command() == command)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
	int32 index = FindMarkedIndex();
	return index >= 0 ? fItems[index] : nullptr;
}

// Looks at this menu's own items only, not into submenus.
int32 BMenu::FindMarkedIndex() const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->IsMarked())
			return i;
	}
	return -1;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		// One failure does not stop the rest; the first error is what the caller gets. Items of
		// submenus are not touched.
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(messenger);
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}

void BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	mirrorItems();
	if (fSuperitem != nullptr) {
		// The item that opens this menu follows its state, and the menu holding that item is told,
		// so that it lays out and repaints.
		fSuperitem->fEnabled = enabled;
		fSuperitem->mirrorState();
		if (fSuperitem->fMenu != nullptr)
			fSuperitem->fMenu->itemChanged(fSuperitem);
	}
	fMenuData->widget->update();
}

bool BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	// One disabled menu further up disables everything below it, even where fEnabled is still true
	// here.
	BMenu* supermenu = Supermenu();
	return supermenu == nullptr || supermenu->IsEnabled();
}

void BMenu::SetRadioMode(bool on)
{
	fRadioMode = on;
	if (!on)
		return;
	bool seen = false;
	for (BMenuItem* item : fItems) {
		if (!item->fMarked)
			continue;
		// The first mark stays and later ones are cleared: with B and D marked, only B remains.
		// Switching the mode off leaves the marks alone.
		if (seen) {
			item->fMarked = false;
			item->mirrorState();
		}
		seen = true;
	}
	updateTitle();
}

void BMenu::SetLabelFromMarked(bool on)
{
	fLabelFromMarked = on;
	if (on) {
		// A single label can show only one mark, so radio mode comes with it. It stays on when
		// this is switched off again, and the item gets the menu's name back.
		SetRadioMode(true);
	} else if (fSuperitem != nullptr) {
		fSuperitem->SetLabel(Name());
	}
	updateTitle();
}

BMenu* BMenu::Supermenu() const
{
	return fSuperitem != nullptr ? fSuperitem->Menu() : nullptr;
}

void BMenu::GetPreferredSize(float* width, float* height)
{
	updateTotals();
	float totalWidth;
	float totalHeight = itemHeight();
	if (fLayout == B_ITEMS_IN_ROW) {
		totalWidth = fMenuData->widthSum;
	} else {
		totalWidth = fMenuData->widestWidth;
		// Widths 40, 60 and 50 with 19-pixel lines give 149 by 18 in a row and 59 by 56 in a
		// column. An empty column keeps the height of one line.
		if (!fItems.empty())
			totalHeight *= CountItems();
	}
	// A view's width and height are one less than the pixels it covers.
	float preferredWidth = std::max(0.0f, totalWidth - 1);
	if (fResizeToFit && fLayout == B_ITEMS_IN_ROW
		&& (ResizingMode() & 0x0f0f) == B_FOLLOW_LEFT_RIGHT) {
		// A bar that follows both sides of its parent spans it.
		float parentWidth = -1;
		if (Parent() != nullptr)
			parentWidth = Parent()->Bounds().Width();
		else if (Window() != nullptr)
			parentWidth = Window()->Bounds().Width();
		// In a parent whose bounds are 299 wide, a bar at left 10 gets at least 289. Labels that
		// need more room still win.
		preferredWidth = std::max(preferredWidth, parentWidth - Frame().left);
	}
	if (width != nullptr)
		*width = preferredWidth;
	if (height != nullptr)
		*height = std::max(0.0f, totalHeight - 1);
}

void BMenu::AttachedToWindow()
{
	BView::AttachedToWindow();
	// A list menu resizes only once it has a window, so the size is brought up to date here before
	// the frames are computed from it.
	layoutChanged();
	layoutItems();
}

void BMenu::ViewStateChanged()
{
	BView::ViewStateChanged();
	BFont font;
	GetFont(&font);
	if (fMenuData->fontSerial == 0 || font != fMenuData->font) {
		fMenuData->font = font;
		// A new serial outdates every cached item width at once, without visiting the items.
		// Negative lineHeight likewise means not yet measured.
		fMenuData->fontSerial = gNextFontSerial++;
		fMenuData->lineHeight = -1;
		fMenuData->totalsValid = false;
		fMenuData->list->setFont(BPrivate::to_qfont(font));
	}
	layoutChanged();
}

float BMenu::itemHeight()
{
	if (fMenuData->lineHeight < 0) {
		font_height metrics;
		fMenuData->font.GetHeight(&metrics);
		// Ascent 9.3 and descent 2.4 round up to 12, which makes a line of 19 with the padding.
		fMenuData->lineHeight = std::ceil(metrics.ascent + metrics.descent);
	}
	return fMenuData->lineHeight + kVerticalPadding;
}

float BMenu::itemWidth(BMenuItem* item)
{
	BPrivate::MenuItemData* data = item->Data();
	// Measures only when the label or the font has changed since the last time; otherwise the
	// cached width is returned.
	if (data->fontSerial != fMenuData->fontSerial) {
		data->width = measureItem(item);
		data->fontSerial = fMenuData->fontSerial;
	}
	return data->width;
}

float BMenu::measureItem(const BMenuItem* item)
{
	gLabelMeasurements++;
	// A text 33.2 wide rounds up to 34 and gives an entry of 50. A field uses the style's size but
	// never less than this.
	float labelWidth = std::ceil(fMenuData->font.StringWidth(item->Label()));
	if (!isField(item))
		return labelWidth + 2 * kLabelPadding;
	// A field is as wide as the style's combo box around the label.
	QWidget* widget = fMenuData->widget;
	QStyleOptionComboBox option;
	option.initFrom(widget);
	option.editable = false;
	option.frame = true;
	float lineHeight = itemHeight() - kVerticalPadding;
	QSize size = widget->style()->sizeFromContents(
		QStyle::CT_ComboBox, &option, QSize((int)labelWidth, (int)lineHeight), widget);
	return std::max((float)size.width(), labelWidth + 2 * kLabelPadding);
}

void BMenu::updateTotals()
{
	if (fMenuData->totalsValid)
		return;
	float sum = 0;
	float widest = 0;
	for (BMenuItem* item : fItems) {
		float width = itemWidth(item);
		sum += width;
		widest = std::max(widest, width);
	}
	fMenuData->widthSum = sum;
	fMenuData->widestWidth = widest;
	fMenuData->totalsValid = true;
}

// Called with fMarked already set. In radio mode the other marks are cleared directly in the
// field, so that no further round starts from them.
void BMenu::itemMarked(BMenuItem* item)
{
	if (item->fMarked && fRadioMode) {
		for (BMenuItem* other : fItems) {
			if (other != item && other->fMarked) {
				other->fMarked = false;
				other->mirrorState();
			}
		}
	}
	updateTitle();
}

void BMenu::itemChanged(BMenuItem* item)
{
	// Its label, or whether it shows as a field, may have changed.
	BPrivate::MenuItemData* data = item->Data();
	// Old width and serial are kept before the reset, because the totals can be corrected only by
	// the difference from a width of the same font.
	bool measured = data->fontSerial == fMenuData->fontSerial;
	float oldWidth = data->width;
	data->fontSerial = 0;
	if (fMenuData->totalsValid && !resizesNow()) {
		fMenuData->totalsValid = false;
	} else if (fMenuData->totalsValid) {
		float width = itemWidth(item);
		// With 40 and 60, the 40 growing to 70 gives 130 and 70. The 60 shrinking to 50 drops the
		// totals, since another item may now be the widest.
		if (!measured || (oldWidth >= fMenuData->widestWidth && width < oldWidth)) {
			fMenuData->totalsValid = false;
		} else {
			fMenuData->widthSum += width - oldWidth;
			fMenuData->widestWidth = std::max(fMenuData->widestWidth, width);
		}
	}
	if (item->fMarked)
		updateTitle();
	layoutChanged();
}

void BMenu::updateTitle()
{
	// Has an effect only while the menu takes its label from the mark and an item opens it.
	// Without a mark the menu's name is shown.
	if (!fLabelFromMarked || fSuperitem == nullptr)
		return;
	BMenuItem* marked = FindMarked();
	if (marked != nullptr)
		fSuperitem->SetLabel(marked->Label());
	else
		fSuperitem->SetLabel(Name());
}

// Goes down the whole tree, because each item's state depends on all menus above it.
void BMenu::mirrorItems()
{
	for (BMenuItem* item : fItems) {
		item->mirrorState();
		if (item->fSubmenu != nullptr)
			item->fSubmenu->mirrorItems();
	}
	if (fMenuData->widget != nullptr)
		fMenuData->widget->update();
}

void BMenu::layoutChanged()
{
	if (fMenuData == nullptr || fMenuData->widget == nullptr)
		return;
	if (resizesNow())
		ResizeToPreferred();
	// Set even when the size stays the same, since items may have changed places or widths within
	// it.
	fMenuData->framesPending = true;
	fMenuData->widget->update();
}

void BMenu::layoutItems()
{
	if (!fMenuData->framesPending)
		return;
	fMenuData->framesPending = false;
	BRect bounds = Bounds();
	float height = itemHeight();
	float position = 0;
	for (BMenuItem* item : fItems) {
		// BRect edges are inclusive: widths 40 and 60 give 0 to 39 and 40 to 99, and the next item
		// starts at 100. Each item spans the view in the other direction.
		if (fLayout == B_ITEMS_IN_ROW) {
			float width = itemWidth(item);
			item->fFrame = BRect(position, 0, position + width - 1, bounds.bottom);
			position += width;
		} else {
			item->fFrame = BRect(0, position, bounds.right, position + height - 1);
			position += height;
		}
	}
}

// False for a list menu outside a window, which lets long lists be filled without measuring a
// label.
bool BMenu::resizesNow() const
{
	return fResizeToFit && (!fMenuData->listMenu || Window() != nullptr);
}

// Adds or removes the action at the top menu's widget, where shortcuts live. An item that lost its
// shortcut and has no action needs nothing.
void BMenu::shortcutChanged(BMenuItem* item)
{
	QWidget* widget = root()->fMenuData->widget;
	if (item->Shortcut() != 0)
		widget->addAction(BPrivate::menu_item_action(item));
	else if (QAction* action = item->Data()->action)
		widget->removeAction(action);
}

BMenu* BMenu::root() const
{
	// The cast only fits topMenu's signature; the walk up changes no menu.
	return topMenu(const_cast<BMenu*>(this));
}
