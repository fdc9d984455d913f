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
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Room on each side of a label in a bar.
const float kLabelPadding = 8;
// Room above and below a label: a 10-pixel font gives the usual 19-pixel
// bar.
const float kVerticalPadding = 7;

// An item of a bar that shows as a field: one that opens a pop-up menu.
bool isField(const BMenuItem* item)
{
	return dynamic_cast<const BPopUpMenu*>(item->Submenu()) != nullptr;
}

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

void collectShortcutActions(const BMenu* menu, QList<QAction*>* actions)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (item->Shortcut() != 0)
			actions->append(BPrivate::menu_item_action(item));
		if (item->Submenu() != nullptr)
			collectShortcutActions(item->Submenu(), actions);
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
		QObject::disconnect(fHideConnection);
		if (QMenu* list = menu_list(fOpenItem->Submenu()))
			list->hide();
		fOpenItem = nullptr;
		update();
	}

	void open(BMenuItem* item)
	{
		closeList();
		QMenu* list = menu_list(item->Submenu());
		QRect cell = to_qrect(item->Frame());
		fOpenItem = item;
		fHideConnection = QObject::connect(list, &QMenu::aboutToHide, this, [this] {
			fOpenItem = nullptr;
			update();
		});
		list->setMinimumWidth(isField(item) ? cell.width() : 0);
		if (BMenuItem* marked = item->Submenu()->FindMarked())
			list->setActiveAction(menu_item_action(marked));
		update();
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
			if (!item->IsEnabled())
				return;
			if (item->Submenu() != nullptr)
				open(item);
			else
				choose_item(item);
			return;
		}
	}

	bool focusNextPrevChild(bool) override { return false; }

private:
	void paintField(QPainter& painter, const QPalette& colours, BMenuItem* item, const QRect& cell)
	{
		QStyleOptionComboBox option;
		option.initFrom(this);
		option.palette = colours;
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

QMenu* menu_list(const BMenu* menu)
{
	return menu != nullptr ? menu->MenuPrivate()->list : nullptr;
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
	if (window == nullptr) {
		item->Invoke();
		return;
	}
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

void BMenu::init()
{
	fMenuData->list = new QMenu;
	fMenuData->list->setTitle(QString::fromUtf8(Name() != nullptr ? Name() : ""));
	fMenuData->widget = new BPrivate::MenuWidget(this);
	BPrivate::set_view_content(this, fMenuData->widget);
	Data()->layout = [this](int, int) { layoutItems(); };
	ViewStateChanged();
}

BMenu::~BMenu()
{
	Data()->layout = nullptr;
	fMenuData->widget->forget();
	for (BMenuItem* item : fItems) {
		item->fMenu = nullptr;
		delete item;
	}
	fItems.clear();
	if (fSuperitem != nullptr) {
		// Deleted while an item still opens it: that item stays, plain.
		BMenuItem* superitem = fSuperitem;
		fSuperitem = nullptr;
		superitem->fSubmenu = nullptr;
		superitem->Data()->action->setMenu(static_cast<QMenu*>(nullptr));
		superitem->mirror();
		if (superitem->fMenu != nullptr)
			superitem->fMenu->itemChanged(superitem);
	}
	delete fMenuData->list;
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
	for (const BMenu* menu = this; menu != nullptr; menu = menu->Supermenu()) {
		if (menu == submenu)
			return false;
	}
	return insertItem(new BMenuItem(submenu), index);
}

bool BMenu::insertItem(BMenuItem* item, int32 index)
{
	if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
		return false;
	QAction* before = index < CountItems() ? fItems[index]->Data()->action : nullptr;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	fMenuData->list->insertAction(before, item->Data()->action);
	item->mirror();
	if (item->fSubmenu != nullptr)
		item->fSubmenu->mirrorItems();
	if (item->fMarked)
		itemMarked(item);
	layoutChanged();
	structureChanged();
	return true;
}

BMenuItem* BMenu::takeItem(int32 index)
{
	BMenuItem* item = fItems[index];
	fMenuData->widget->closeList(item);
	fItems.erase(fItems.begin() + index);
	fMenuData->list->removeAction(item->Data()->action);
	item->fMenu = nullptr;
	item->fFrame = BRect();
	item->mirror();
	if (item->fSubmenu != nullptr)
		item->fSubmenu->mirrorItems();
	if (item->fMarked)
		updateTitle();
	layoutChanged();
	structureChanged();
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
	item->Data()->action->setMenu(static_cast<QMenu*>(nullptr));
	item->fSubmenu = nullptr;
	submenu->fSuperitem = nullptr;
	delete item;
	return true;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || index >= CountItems() || count < 0)
		return false;
	count = std::min(count, CountItems() - index);
	for (int32 i = 0; i < count; i++) {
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
		fSuperitem->fEnabled = enabled;
		fSuperitem->mirror();
		if (fSuperitem->fMenu != nullptr)
			fSuperitem->fMenu->itemChanged(fSuperitem);
	}
	fMenuData->widget->update();
}

bool BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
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
		if (seen) {
			item->fMarked = false;
			item->mirror();
		}
		seen = true;
	}
	updateTitle();
}

void BMenu::SetLabelFromMarked(bool on)
{
	fLabelFromMarked = on;
	if (on) {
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
	float totalWidth = 0;
	float totalHeight = 0;
	if (fItems.empty()) {
		itemSize(nullptr, nullptr, &totalHeight);
	}
	for (const BMenuItem* item : fItems) {
		float itemWidth;
		float itemHeight;
		itemSize(item, &itemWidth, &itemHeight);
		if (fLayout == B_ITEMS_IN_ROW) {
			totalWidth += itemWidth;
			totalHeight = std::max(totalHeight, itemHeight);
		} else {
			totalWidth = std::max(totalWidth, itemWidth);
			totalHeight += itemHeight;
		}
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
	layoutChanged();
	structureChanged();
}

void BMenu::ViewStateChanged()
{
	BView::ViewStateChanged();
	BFont font;
	GetFont(&font);
	fMenuData->list->setFont(BPrivate::to_qfont(font));
	layoutChanged();
}

void BMenu::itemSize(const BMenuItem* item, float* width, float* height) const
{
	font_height metrics;
	GetFontHeight(&metrics);
	float lineHeight = std::ceil(metrics.ascent + metrics.descent);
	if (height != nullptr)
		*height = lineHeight + kVerticalPadding;
	if (width == nullptr || item == nullptr)
		return;
	float labelWidth = std::ceil(StringWidth(item->Label()));
	if (!isField(item)) {
		*width = labelWidth + 2 * kLabelPadding;
		return;
	}
	// A field is as wide as the style's combo box around the label.
	QWidget* widget = fMenuData->widget;
	QStyleOptionComboBox option;
	option.initFrom(widget);
	option.editable = false;
	option.frame = true;
	QSize size = widget->style()->sizeFromContents(
		QStyle::CT_ComboBox, &option, QSize((int)labelWidth, (int)lineHeight), widget);
	*width = std::max((float)size.width(), labelWidth + 2 * kLabelPadding);
}

void BMenu::itemMarked(BMenuItem* item)
{
	if (item->fMarked && fRadioMode) {
		for (BMenuItem* other : fItems) {
			if (other != item && other->fMarked) {
				other->fMarked = false;
				other->mirror();
			}
		}
	}
	updateTitle();
}

void BMenu::itemChanged(BMenuItem* item)
{
	if (item->fMarked)
		updateTitle();
	layoutChanged();
}

void BMenu::updateTitle()
{
	if (!fLabelFromMarked || fSuperitem == nullptr)
		return;
	BMenuItem* marked = FindMarked();
	if (marked != nullptr)
		fSuperitem->SetLabel(marked->Label());
	else
		fSuperitem->SetLabel(Name());
}

void BMenu::mirrorItems()
{
	for (BMenuItem* item : fItems) {
		item->mirror();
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
	if (fResizeToFit)
		ResizeToPreferred();
	layoutItems();
}

void BMenu::layoutItems()
{
	BRect bounds = Bounds();
	float position = 0;
	for (BMenuItem* item : fItems) {
		float width;
		float height;
		itemSize(item, &width, &height);
		if (fLayout == B_ITEMS_IN_ROW) {
			item->fFrame = BRect(position, 0, position + width - 1, bounds.bottom);
			position += width;
		} else {
			item->fFrame = BRect(0, position, bounds.right, position + height - 1);
			position += height;
		}
	}
	fMenuData->widget->update();
}

void BMenu::structureChanged()
{
	// Shortcuts work while the window that holds the top menu is active:
	// their actions belong to the top menu's widget too.
	BMenu* top = root();
	QWidget* widget = top->fMenuData->widget;
	for (QAction* action : widget->actions())
		widget->removeAction(action);
	QList<QAction*> actions;
	collectShortcutActions(top, &actions);
	widget->addActions(actions);
}

BMenu* BMenu::root() const
{
	return topMenu(const_cast<BMenu*>(this));
}
