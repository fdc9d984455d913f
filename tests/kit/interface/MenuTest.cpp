#include "InterfaceTestSupport.h"

#include <KitPrivate.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuPrivate.h>
#include <PopUpMenu.h>

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

const uint32 kMsgMenu = 'menu';
const uint32 kMsgTextChoice = 'awch';

// An item that counts its deletions, to follow ownership.
class CountedItem : public BMenuItem {
public:
	CountedItem(const char* label, int* deletions) :
		BMenuItem(label, new BMessage(kMsgMenu)),
		fDeletions(deletions)
	{
	}

	~CountedItem() override { (*fDeletions)++; }

private:
	int* fDeletions;
};

// A message that counts its deletions.
class CountedMessage : public BMessage {
public:
	CountedMessage(uint32 what, int* deletions) :
		BMessage(what),
		fDeletions(deletions)
	{
	}

	~CountedMessage() override { (*fDeletions)++; }

private:
	int* fDeletions;
};

// Notes, as each 'menu' message is handled, what the product menu shows.
class ProductWindow : public RecordingWindow {
public:
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgMenu && menu != nullptr) {
			BMenuItem* marked = menu->FindMarked();
			markedSeen.push_back(marked != nullptr ? marked->Label() : "");
			titleSeen.push_back(menu->Superitem()->Label());
		}
		RecordingWindow::MessageReceived(message);
	}

	BPopUpMenu* menu = nullptr;
	std::vector<std::string> markedSeen;
	std::vector<std::string> titleSeen;
};

std::vector<std::string> labels(const BMenu* menu)
{
	std::vector<std::string> result;
	for (int32 i = 0; i < menu->CountItems(); i++)
		result.push_back(menu->ItemAt(i)->Label());
	return result;
}

std::vector<bool> marks(const BMenu* menu)
{
	std::vector<bool> result;
	for (int32 i = 0; i < menu->CountItems(); i++)
		result.push_back(menu->ItemAt(i)->IsMarked());
	return result;
}

// The product menu as the author window builds it: a pop-up menu titled
// "(None)" in a 131 by 19 bar that does not resize.
BPopUpMenu* makeProductMenu(const std::vector<const char*>& names)
{
	BPopUpMenu* menu = new BPopUpMenu("(None)");
	for (const char* name : names)
		menu->AddItem(new BMenuItem(name, new BMessage(kMsgMenu)));
	return menu;
}

BMenuBar* makeProductBar(BPopUpMenu* menu)
{
	BMenuBar* bar =
		new BMenuBar(BRect(14, 16, 144, 34), "", B_FOLLOW_NONE, B_ITEMS_IN_COLUMN, false);
	bar->AddItem(menu);
	return bar;
}

// Opens the item's submenu with a click on the bar, as a user does.
QMenu* openWithClick(BMenuBar* bar, BMenuItem* item)
{
	QTest::mouseClick(BPrivate::view_focus_widget(bar), Qt::LeftButton, Qt::NoModifier,
		BPrivate::menu_item_point(item));
	QMenu* list = BPrivate::menu_list(item->Submenu());
	if (!BPrivate::run_until([&] { return list->isVisible(); }))
		return nullptr;
	return list;
}

TEST(MenuTest, ChoosingInTheOpenListMarksFirstThenPostsIndexSourceAndWhen)
{
	ProductWindow* window = new ProductWindow;
	BPopUpMenu* menu = makeProductMenu({"Cool App", "Tool", "Game"});
	menu->ItemAt(0)->SetMarked(true);
	window->menu = menu;
	BMenuBar* bar = makeProductBar(menu);
	window->AddChild(bar);
	window->Show();

	QMenu* list = openWithClick(bar, menu->Superitem());
	ASSERT_NE(list, nullptr);
	BMenuItem* game = menu->ItemAt(2);
	QAction* action = BPrivate::menu_item_action(game);
	ASSERT_TRUE(list->actions().contains(action));
	QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->actionGeometry(action).center());
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_TRUE(BPrivate::run_until([&] { return !list->isVisible(); }));

	const BMessage& received = window->received[0];
	EXPECT_EQ(received.what, kMsgMenu);
	int32 index = -1;
	EXPECT_EQ(received.FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 2);
	void* source = nullptr;
	ASSERT_EQ(received.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, (void*)game);
	EXPECT_TRUE(received.HasInt64("when"));
	// The model message stays as it was.
	EXPECT_FALSE(game->Message()->HasInt32("index"));

	// Marked, and shown as the title, before the handler ran.
	EXPECT_EQ(window->markedSeen, (std::vector<std::string>{"Game"}));
	EXPECT_EQ(window->titleSeen, (std::vector<std::string>{"Game"}));
	EXPECT_EQ(marks(menu), (std::vector<bool>{false, false, true}));
	EXPECT_TRUE(action->isChecked());
	EXPECT_FALSE(BPrivate::menu_item_action(menu->ItemAt(0))->isChecked());

	// Choosing the marked item again keeps it marked (Qt would uncheck it).
	BPrivate::menu_item_action(game)->trigger();
	ASSERT_TRUE(waitForMessages(window, 2));
	EXPECT_TRUE(game->IsMarked());
	EXPECT_TRUE(action->isChecked());
	quitWindow(window);
}

TEST(MenuTest, DisabledItemsAndMenusSendNothing)
{
	RecordingWindow* window = new RecordingWindow;
	BPopUpMenu* menu = makeProductMenu({"Cool App", "Tool"});
	menu->ItemAt(0)->SetMarked(true);
	BMenuBar* bar = makeProductBar(menu);
	window->AddChild(bar);
	window->Show();

	BMenuItem* tool = menu->ItemAt(1);
	tool->SetEnabled(false);
	EXPECT_FALSE(BPrivate::menu_item_action(tool)->isEnabled());
	EXPECT_EQ(tool->Invoke(), B_NOT_ALLOWED);
	BPrivate::menu_item_action(tool)->trigger();
	EXPECT_FALSE(tool->IsMarked());

	// A disabled menu disables its items and the field that opens it.
	tool->SetEnabled(true);
	menu->SetEnabled(false);
	EXPECT_FALSE(tool->IsEnabled());
	EXPECT_FALSE(menu->Superitem()->IsEnabled());
	EXPECT_FALSE(BPrivate::menu_item_action(tool)->isEnabled());
	QTest::mouseClick(BPrivate::view_focus_widget(bar), Qt::LeftButton, Qt::NoModifier,
		BPrivate::menu_item_point(menu->Superitem()));
	EXPECT_FALSE(BPrivate::menu_list(menu)->isVisible());
	EXPECT_EQ(tool->Invoke(), B_NOT_ALLOWED);

	menu->SetEnabled(true);
	EXPECT_TRUE(BPrivate::menu_item_action(tool)->isEnabled());
	EXPECT_EQ(tool->Invoke(), B_OK);
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received.size(), 1u);
	EXPECT_EQ(window->received[0].GetInt32("index", -1), 1);
	quitWindow(window);
}

TEST(MenuTest, TargetsAndInvokeErrors)
{
	RecordingWindow* window = new RecordingWindow;
	RecordingWindow* other = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	BMenu* text = new BMenu("Text");
	text->AddItem(new BMenuItem("Cash Header", new BMessage(kMsgTextChoice)));
	text->AddItem(new BMenuItem("Check Header", new BMessage(kMsgTextChoice)));
	bar->AddItem(text);

	// Outside a window and without a target there is nobody to tell.
	EXPECT_EQ(text->ItemAt(0)->Invoke(), B_NO_INIT);
	window->AddChild(bar);
	window->Show();
	other->Show();

	EXPECT_EQ(text->SetTargetForItems(other), B_OK);
	EXPECT_EQ(text->ItemAt(1)->Invoke(), B_OK);
	ASSERT_TRUE(waitForMessages(other, 1));
	EXPECT_EQ(other->received[0].what, kMsgTextChoice);
	EXPECT_EQ(other->received[0].GetInt32("index", -1), 1);
	EXPECT_TRUE(window->received.empty());

	// A target that has gone makes the choice fail.
	quitWindow(other);
	EXPECT_EQ(text->ItemAt(1)->Invoke(), B_BAD_PORT_ID);

	BMenuItem plain("No message", nullptr);
	EXPECT_EQ(plain.Invoke(), B_BAD_VALUE);
	quitWindow(window);
}

TEST(MenuTest, RowBarOpensItsMenuUnderItsTitle)
{
	RecordingWindow* window = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	BMenu* text = new BMenu("Text");
	for (const char* label : {"Cash Exchange Rates", "Pelcor Shareware Contact", "Author Header"})
		text->AddItem(new BMenuItem(label, new BMessage(kMsgTextChoice)));
	text->ItemAt(0)->SetMarked(true);
	bar->AddItem(text);
	BMenuItem* quit = new BMenuItem("Quit", new BMessage('quit'));
	bar->AddItem(quit);
	window->AddChild(bar);
	window->Show();

	// A plain item in the bar is chosen by the click itself.
	QTest::mouseClick(BPrivate::view_focus_widget(bar), Qt::LeftButton, Qt::NoModifier,
		BPrivate::menu_item_point(quit));
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].what, (uint32)'quit');
	EXPECT_EQ(window->received[0].GetInt32("index", -1), 1);
	window->received.clear();

	EXPECT_EQ(bar->SubmenuAt(0), text);
	EXPECT_STREQ(bar->ItemAt(0)->Label(), "Text");
	QMenu* list = openWithClick(bar, bar->ItemAt(0));
	ASSERT_NE(list, nullptr);
	QWidget* barWidget = BPrivate::view_focus_widget(bar);
	QPoint under = barWidget->mapToGlobal(QPoint(0, bar->Bounds().IntegerHeight() + 1));
	EXPECT_GE(list->geometry().top(), under.y());

	QAction* action = BPrivate::menu_item_action(text->ItemAt(2));
	QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->actionGeometry(action).center());
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].GetInt32("index", -1), 2);
	// Not a radio menu: the choice marks nothing and the title stays.
	EXPECT_EQ(marks(text), (std::vector<bool>{true, false, false}));
	EXPECT_STREQ(bar->ItemAt(0)->Label(), "Text");
	quitWindow(window);
}

TEST(MenuTest, RadioModeKeepsOneMarked)
{
	struct Row {
		const char* name;
		bool radio;
		std::vector<int32> toMark;
		std::vector<bool> expected;
	};
	const std::vector<Row> rows = {
		{"radio: the last marked wins", true, {0, 2, 1}, {false, true, false}},
		{"radio: marking the marked again", true, {1, 1}, {false, true, false}},
		{"plain: marks add up", false, {0, 2}, {true, false, true}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		BMenu menu("menu");
		menu.SetRadioMode(row.radio);
		for (const char* label : {"a", "b", "c"})
			menu.AddItem(new BMenuItem(label, nullptr));
		for (int32 index : row.toMark)
			menu.ItemAt(index)->SetMarked(true);
		EXPECT_EQ(marks(&menu), row.expected);
	}

	// A marked item added to a radio menu takes the mark over; turning
	// radio mode on keeps the first mark.
	BMenu menu("menu");
	menu.AddItem(new BMenuItem("a", nullptr));
	menu.AddItem(new BMenuItem("b", nullptr));
	menu.ItemAt(0)->SetMarked(true);
	menu.ItemAt(1)->SetMarked(true);
	menu.SetRadioMode(true);
	EXPECT_EQ(marks(&menu), (std::vector<bool>{true, false}));
	BMenuItem* added = new BMenuItem("c", nullptr);
	added->SetMarked(true);
	menu.AddItem(added, 1);
	EXPECT_EQ(marks(&menu), (std::vector<bool>{false, true, false}));
	EXPECT_EQ(menu.FindMarked(), added);
	EXPECT_EQ(menu.FindMarkedIndex(), 1);
	added->SetMarked(false);
	EXPECT_EQ(menu.FindMarked(), nullptr);
	EXPECT_EQ(menu.FindMarkedIndex(), -1);
}

TEST(MenuTest, TitleFollowsTheMarkedItemOrShowsItsOwn)
{
	BMenuBar bar(BRect(0, 0, 130, 18), "", B_FOLLOW_NONE, B_ITEMS_IN_COLUMN, false);
	BPopUpMenu* menu = makeProductMenu({"Cool App", "Tool"});
	EXPECT_TRUE(menu->IsRadioMode());
	EXPECT_TRUE(menu->IsLabelFromMarked());
	bar.AddItem(menu);
	BMenuItem* title = menu->Superitem();
	ASSERT_NE(title, nullptr);
	EXPECT_EQ(title->Submenu(), menu);
	EXPECT_EQ(menu->Supermenu(), &bar);
	EXPECT_STREQ(title->Label(), "(None)");

	menu->ItemAt(0)->SetMarked(true);
	EXPECT_STREQ(title->Label(), "Cool App");
	// A renamed marked item renames the title.
	menu->ItemAt(0)->SetLabel("Tool Kit");
	EXPECT_STREQ(title->Label(), "Tool Kit");
	menu->ItemAt(1)->SetMarked(true);
	EXPECT_STREQ(title->Label(), "Tool");
	menu->ItemAt(0)->SetLabel("Other");
	EXPECT_STREQ(title->Label(), "Tool");

	// Without a marked item the menu's own title is back.
	delete menu->RemoveItem(1);
	EXPECT_STREQ(title->Label(), "(None)");
	menu->ItemAt(0)->SetMarked(true);
	EXPECT_STREQ(title->Label(), "Other");
	menu->ItemAt(0)->SetMarked(false);
	EXPECT_STREQ(title->Label(), "(None)");
	menu->ItemAt(0)->SetMarked(true);
	menu->SetLabelFromMarked(false);
	EXPECT_STREQ(title->Label(), "(None)");

	// A menu that was marked before it joined the bar shows its mark.
	BPopUpMenu* second = makeProductMenu({"Game"});
	second->ItemAt(0)->SetMarked(true);
	bar.AddItem(second);
	EXPECT_STREQ(second->Superitem()->Label(), "Game");
	EXPECT_EQ(BPrivate::menu_item_action(second->Superitem())->text(), QStringLiteral("Game"));
}

TEST(MenuTest, RemovingHandsTheItemBackAndAddingPlacesIt)
{
	int deletions = 0;
	BMenu menu("menu");
	CountedItem* a = new CountedItem("a", &deletions);
	CountedItem* b = new CountedItem("b", &deletions);
	CountedItem* c = new CountedItem("c", &deletions);
	EXPECT_TRUE(menu.AddItem(a));
	EXPECT_TRUE(menu.AddItem(c));
	EXPECT_TRUE(menu.AddItem(b, 1));
	EXPECT_EQ(labels(&menu), (std::vector<std::string>{"a", "b", "c"}));
	EXPECT_EQ(menu.IndexOf(c), 2);
	EXPECT_EQ(c->Menu(), &menu);

	// Refused: out of range, already in a menu, null.
	BMenuItem* stray = new BMenuItem("stray", nullptr);
	EXPECT_FALSE(menu.AddItem(stray, 4));
	EXPECT_FALSE(menu.AddItem(stray, -1));
	EXPECT_FALSE(menu.AddItem(b));
	EXPECT_FALSE(menu.AddItem((BMenuItem*)nullptr));
	EXPECT_EQ(menu.CountItems(), 3);
	EXPECT_EQ(menu.IndexOf(stray), -1);
	delete stray;

	// By index: the item comes back, no longer the menu's.
	BMenuItem* removed = menu.RemoveItem(1);
	EXPECT_EQ(removed, b);
	EXPECT_EQ(removed->Menu(), nullptr);
	EXPECT_EQ(menu.IndexOf(b), -1);
	EXPECT_EQ(menu.IndexOf(c), 1);
	EXPECT_FALSE(BPrivate::menu_list(&menu)->actions().contains(BPrivate::menu_item_action(b)));
	EXPECT_EQ(menu.RemoveItem(5), nullptr);
	EXPECT_EQ(menu.RemoveItem(-1), nullptr);
	EXPECT_EQ(deletions, 0);
	delete removed;
	EXPECT_EQ(deletions, 1);
	EXPECT_EQ(labels(&menu), (std::vector<std::string>{"a", "c"}));

	// By item.
	EXPECT_TRUE(menu.RemoveItem(a));
	EXPECT_FALSE(menu.RemoveItem(a));
	EXPECT_EQ(a->Menu(), nullptr);
	EXPECT_EQ(deletions, 1);
	// Another menu may take it now.
	BMenu other("other");
	EXPECT_TRUE(other.AddItem(a));
	// An item deleted while in a menu leaves it.
	delete c;
	EXPECT_EQ(menu.CountItems(), 0);
	EXPECT_EQ(deletions, 2);
}

TEST(MenuTest, OwnershipRunsFromBarToMenusToItemsToMessages)
{
	int items = 0;
	int messages = 0;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	BMenu* text = new BMenu("Text");
	text->AddItem(new CountedItem("one", &items));
	BMenu* nested = new BMenu("More");
	nested->AddItem(new CountedItem("two", &items));
	text->AddItem(nested);
	bar->AddItem(text);
	bar->AddItem(new BMenuItem("Quit", new CountedMessage('quit', &messages)));

	// A message replaced on an item is deleted by it.
	bar->ItemAt(1)->SetMessage(new CountedMessage('quit', &messages));
	EXPECT_EQ(messages, 1);

	// Removing a submenu deletes its item and hands the menu back whole.
	EXPECT_TRUE(text->RemoveItem(nested));
	EXPECT_EQ(nested->Superitem(), nullptr);
	EXPECT_EQ(text->CountItems(), 1);
	EXPECT_EQ(items, 0);
	EXPECT_FALSE(text->RemoveItem(nested));
	// Menus that cannot go in: one already in place, one above.
	EXPECT_TRUE(text->AddItem(nested));
	EXPECT_FALSE(bar->AddItem(nested));
	EXPECT_FALSE(nested->AddItem(text));
	EXPECT_FALSE(nested->AddItem(nested));

	EXPECT_EQ(bar->FindItem("two"), nested->ItemAt(0));
	EXPECT_EQ(bar->FindItem('quit'), bar->ItemAt(1));
	EXPECT_EQ(bar->FindItem("none"), nullptr);

	delete bar;
	EXPECT_EQ(items, 2);
	EXPECT_EQ(messages, 2);
}

TEST(MenuTest, RowBarResizesToFitItsLabels)
{
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	float emptyWidth = 0;
	float height = 0;
	bar->GetPreferredSize(&emptyWidth, &height);
	EXPECT_GT(height, 10);

	std::vector<float> widths;
	for (const char* title : {"Text", "Edit", "A much longer title"}) {
		bar->AddItem(new BMenu(title));
		float width = 0;
		bar->GetPreferredSize(&width, nullptr);
		widths.push_back(width);
		// Resizing to fit: the bar takes its preferred size at once.
		EXPECT_EQ(bar->Frame().Width(), width);
		EXPECT_EQ(bar->Frame().Height(), height);
	}
	EXPECT_GT(widths[0], emptyWidth);
	EXPECT_GT(widths[1], widths[0]);
	EXPECT_GT(widths[2] - widths[1], widths[1] - widths[0]);
	// Every label fits its item, side by side.
	for (int32 i = 0; i < bar->CountItems(); i++) {
		BMenuItem* item = bar->ItemAt(i);
		EXPECT_GT(item->Frame().Width(), bar->StringWidth(item->Label()));
		if (i > 0) {
			EXPECT_EQ(item->Frame().left, bar->ItemAt(i - 1)->Frame().right + 1);
		}
	}
	EXPECT_LE(bar->ItemAt(2)->Frame().right, bar->Frame().Width());

	// A longer label grows it; the resize is seen by Qt.
	bar->ItemAt(0)->SetLabel("Texts and more texts");
	float grown = 0;
	bar->GetPreferredSize(&grown, nullptr);
	EXPECT_GT(grown, widths[2]);
	EXPECT_EQ(BPrivate::view_widget(bar)->width(), (int)grown + 1);

	// In a window, a bar that follows both sides spans the window.
	RecordingWindow* window = new RecordingWindow;
	window->AddChild(bar);
	float windowWidth = window->Bounds().Width();
	EXPECT_EQ(bar->Frame(), BRect(0, 0, windowWidth, height));
	float preferred = 0;
	bar->GetPreferredSize(&preferred, nullptr);
	EXPECT_EQ(preferred, windowWidth);
	// Labels wider than the window still show whole.
	bar->ItemAt(2)->SetLabel(std::string(80, 'W').c_str());
	bar->GetPreferredSize(&preferred, nullptr);
	EXPECT_GT(preferred, windowWidth);
	EXPECT_EQ(bar->Frame().Width(), preferred);
	// A bar that keeps its width on the left is as wide as its items.
	bar->SetResizingMode(B_FOLLOW_LEFT | B_FOLLOW_TOP);
	bar->ItemAt(2)->SetLabel("Help");
	EXPECT_LT(bar->Frame().Width(), windowWidth);
	quitWindow(window);
}

TEST(MenuTest, BarThatDoesNotFitKeepsItsFrameAndFillsIt)
{
	BPopUpMenu* menu = makeProductMenu({"Cool App"});
	BMenuBar* bar = makeProductBar(menu);
	EXPECT_EQ(bar->Frame(), BRect(14, 16, 144, 34));
	menu->ItemAt(0)->SetMarked(true);
	menu->ItemAt(0)->SetLabel("A product name far longer than the bar is wide");
	EXPECT_EQ(bar->Frame(), BRect(14, 16, 144, 34));
	// The field fills the bar's width.
	BRect field = menu->Superitem()->Frame();
	EXPECT_EQ(field.left, 0);
	EXPECT_EQ(field.right, 130);
	EXPECT_GE(field.bottom, 17);
	EXPECT_LE(field.bottom, 18);

	// Its preferred width shows the label whole.
	float width = 0;
	bar->GetPreferredSize(&width, nullptr);
	EXPECT_GT(width, bar->StringWidth(menu->Superitem()->Label()));
	delete bar;
}

TEST(MenuTest, QtActionsMirrorTheItems)
{
	BMenu menu("menu");
	BMenuItem* item = new BMenuItem("Save & Quit", new BMessage('save'), 'S');
	menu.AddItem(item);
	QAction* action = BPrivate::menu_item_action(item);
	EXPECT_EQ(action->text(), QStringLiteral("Save && Quit"));
	EXPECT_STREQ(item->Label(), "Save & Quit");
	EXPECT_FALSE(action->isCheckable());
	item->SetMarked(true);
	EXPECT_TRUE(action->isChecked());
	item->SetMarked(false);
	EXPECT_FALSE(action->isChecked());
	uint32 modifiers = 0;
	EXPECT_EQ(item->Shortcut(&modifiers), 'S');
	EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);
	EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
	item->SetShortcut(0, 0);
	EXPECT_TRUE(action->shortcut().isEmpty());
	item->SetLabel(nullptr);
	EXPECT_STREQ(item->Label(), "");

	// The submenu's list is the action's menu and carries its title.
	BMenu* sub = new BMenu("Sub");
	menu.AddItem(sub, 0);
	QAction* subAction = BPrivate::menu_item_action(menu.ItemAt(0));
	EXPECT_EQ(subAction->menu<QMenu*>(), BPrivate::menu_list(sub));
	EXPECT_EQ(BPrivate::menu_list(&menu)->actions().first(), subAction);
	EXPECT_EQ(BPrivate::menu_list(sub)->title(), QStringLiteral("Sub"));
}

TEST(MenuTest, ShortcutChoosesTheItemInTheActiveWindow)
{
	RecordingWindow* window = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("Quit", new BMessage('quit'), 'Q'));
	bar->AddItem(file);
	window->AddChild(bar);
	window->Show();
	window->Activate();
	QWidget* top = BPrivate::window_widget(window);
	ASSERT_TRUE(BPrivate::run_until([&] { return top->isActiveWindow(); }));

	QTest::keyClick(top, Qt::Key_Q, Qt::AltModifier);
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].what, (uint32)'quit');
	EXPECT_EQ(window->received[0].GetInt32("index", -1), 0);
	quitWindow(window);
}

// Filling a menu measures each label once, whatever the number of items:
// the menu keeps each item's width until its label or the font changes.
TEST(MenuTest, EachLabelIsMeasuredOncePerFont)
{
	const int32 kCount = 300;
	std::vector<std::string> names;
	for (int32 i = 0; i < kCount; i++)
		names.push_back("Product " + std::to_string(i));

	struct Row {
		const char* name;
		bool bar;
	};
	for (const Row& row : {Row{"a pop-up menu in a bar", false}, Row{"a row bar", true}}) {
		SCOPED_TRACE(row.name);
		RecordingWindow* window = new RecordingWindow;
		uint64 before = BPrivate::menu_label_measurements();
		BMenu* menu = row.bar ? static_cast<BMenu*>(new BMenuBar(BRect(0, 0, 0, 0), ""))
							  : new BPopUpMenu("(None)");
		for (const std::string& name : names)
			menu->AddItem(new BMenuItem(name.c_str(), new BMessage(kMsgMenu)));
		BMenuBar* bar =
			row.bar ? static_cast<BMenuBar*>(menu) : makeProductBar(static_cast<BPopUpMenu*>(menu));
		menu->ItemAt(0)->SetMarked(true);
		window->AddChild(bar);
		window->Show();
		float width = 0;
		float height = 0;
		menu->GetPreferredSize(&width, &height);
		EXPECT_LE(BPrivate::menu_label_measurements() - before, (uint64)kCount + 1);
		EXPECT_GT(width, menu->StringWidth("Product 299"));
		EXPECT_EQ(menu->ItemAt(kCount - 1)->Frame().IsValid(), true);

		// One more item and a renamed one: those two are measured.
		before = BPrivate::menu_label_measurements();
		menu->AddItem(new BMenuItem("Another product", new BMessage(kMsgMenu)));
		menu->ItemAt(5)->SetLabel("Renamed product");
		menu->GetPreferredSize(&width, &height);
		EXPECT_LE(BPrivate::menu_label_measurements() - before, 2u);

		// Another font: every label once more.
		before = BPrivate::menu_label_measurements();
		BFont font;
		font.SetSize(20);
		menu->SetFont(&font);
		menu->GetPreferredSize(&width, &height);
		EXPECT_EQ(BPrivate::menu_label_measurements() - before, (uint64)kCount + 1);
		quitWindow(window);
	}
}

// The size of a menu follows from its items whatever was done to them:
// it matches that of a menu built afresh with the same labels.
TEST(MenuTest, PreferredSizeFollowsEveryChange)
{
	struct Step {
		const char* name;
		std::function<void(BMenu*)> change;
	};
	auto add = [](const char* label, int32 index) {
		return [label, index](BMenu* menu) {
			menu->AddItem(new BMenuItem(label, nullptr), index < 0 ? menu->CountItems() : index);
		};
	};
	const std::vector<Step> steps = {
		{"add", add("Tool", -1)},
		{"add a wide one", add("A product with a rather long name", -1)},
		{"insert first", add("Game", 0)},
		{"rename the widest shorter", [](BMenu* menu) { menu->ItemAt(2)->SetLabel("Short"); }},
		{"rename one wider", [](BMenu* menu) { menu->ItemAt(0)->SetLabel("Wider than all"); }},
		{"remove the widest", [](BMenu* menu) { delete menu->RemoveItem((int32)0); }},
		{"remove the rest but one", [](BMenu* menu) { menu->RemoveItems(1, 5, true); }},
		{"bold font", [](BMenu* menu) { menu->SetFont(be_bold_font); }},
		{"remove the last", [](BMenu* menu) { delete menu->RemoveItem((int32)0); }},
	};
	for (menu_layout layout : {B_ITEMS_IN_COLUMN, B_ITEMS_IN_ROW}) {
		SCOPED_TRACE(layout == B_ITEMS_IN_ROW ? "row" : "column");
		BMenu menu("menu", layout);
		add("Cool App", -1)(&menu);
		for (const Step& step : steps) {
			SCOPED_TRACE(step.name);
			step.change(&menu);
			BMenu fresh("fresh", layout);
			BFont font;
			menu.GetFont(&font);
			fresh.SetFont(&font);
			for (const std::string& label : labels(&menu))
				fresh.AddItem(new BMenuItem(label.c_str(), nullptr));
			float width = -1;
			float height = -1;
			float freshWidth = -2;
			float freshHeight = -2;
			menu.GetPreferredSize(&width, &height);
			fresh.GetPreferredSize(&freshWidth, &freshHeight);
			EXPECT_EQ(width, freshWidth);
			EXPECT_EQ(height, freshHeight);
		}
	}
}

// The list that opens shows every item in order, however the menu was
// changed before and while it is open.
TEST(MenuTest, OpenListShowsTheItemsInOrder)
{
	RecordingWindow* window = new RecordingWindow;
	BPopUpMenu* menu = makeProductMenu({"b", "d"});
	BMenuBar* bar = makeProductBar(menu);
	window->AddChild(bar);
	window->Show();
	menu->AddItem(new BMenuItem("a", nullptr), 0);
	menu->AddItem(new BMenuItem("c", nullptr), 2);
	menu->AddItem(new BMenuItem("e", nullptr));
	delete menu->RemoveItem((int32)3);

	auto listLabels = [](QMenu* list) {
		std::vector<std::string> result;
		for (QAction* action : list->actions())
			result.push_back(action->text().toStdString());
		return result;
	};
	QMenu* list = openWithClick(bar, menu->Superitem());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(listLabels(list), (std::vector<std::string>{"a", "b", "c", "e"}));
	EXPECT_FALSE(list->actionGeometry(BPrivate::menu_item_action(menu->ItemAt(3))).isEmpty());

	// While it is open.
	menu->AddItem(new BMenuItem("f", nullptr));
	menu->AddItem(new BMenuItem("0", nullptr), 0);
	EXPECT_EQ(listLabels(list), (std::vector<std::string>{"0", "a", "b", "c", "e", "f"}));
	list->hide();

	// Closed again: the list the kit hands out is the menu's too.
	menu->RemoveItems(1, 2, true);
	menu->AddItem(new BMenuItem("g", nullptr), 1);
	EXPECT_EQ(
		listLabels(BPrivate::menu_list(menu)), (std::vector<std::string>{"0", "g", "c", "e", "f"}));
	quitWindow(window);
}

// A list taller than the screen keeps its items in one column and
// scrolls, so that every item can be reached.
TEST(MenuTest, ListTallerThanTheScreenScrolls)
{
	std::vector<std::string> names;
	for (int32 i = 0; i < 400; i++)
		names.push_back("Product " + std::to_string(i));
	RecordingWindow* window = new RecordingWindow;
	BPopUpMenu* menu = new BPopUpMenu("(None)");
	for (const std::string& name : names)
		menu->AddItem(new BMenuItem(name.c_str(), new BMessage(kMsgMenu)));
	BMenuBar* bar = makeProductBar(menu);
	window->AddChild(bar);
	window->Show();

	QMenu* list = openWithClick(bar, menu->Superitem());
	ASSERT_NE(list, nullptr);
	QRect first = list->actionGeometry(BPrivate::menu_item_action(menu->ItemAt(0)));
	QRect last = list->actionGeometry(BPrivate::menu_item_action(menu->ItemAt(399)));
	EXPECT_EQ(last.left(), first.left());
	EXPECT_GT(last.top(), first.top());
	EXPECT_LE(list->height(), list->screen()->availableGeometry().height());

	// The last item is reached from the keyboard and chosen.
	QTest::keyClick(list, Qt::Key_End);
	QTest::keyClick(list, Qt::Key_Return);
	ASSERT_TRUE(waitForMessages(window, 1));
	EXPECT_EQ(window->received[0].GetInt32("index", -1), 399);
	quitWindow(window);
}

// A submenu that Qt opens from the list above it shows its items too.
TEST(MenuTest, NestedListOpenedByQtShowsItsItems)
{
	RecordingWindow* window = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	BMenu* file = new BMenu("File");
	BMenu* recent = new BMenu("Recent");
	file->AddItem(recent);
	bar->AddItem(file);
	window->AddChild(bar);
	window->Show();
	recent->AddItem(new BMenuItem("first.txt", new BMessage('open')));
	recent->AddItem(new BMenuItem("second.txt", new BMessage('open')));

	QMenu* fileList = openWithClick(bar, bar->ItemAt(0));
	ASSERT_NE(fileList, nullptr);
	QAction* recentAction = BPrivate::menu_item_action(file->ItemAt(0));
	QMenu* recentList = recentAction->menu<QMenu*>();
	ASSERT_NE(recentList, nullptr);
	fileList->setActiveAction(recentAction);
	QTest::keyClick(fileList, Qt::Key_Right);
	ASSERT_TRUE(BPrivate::run_until([&] { return recentList->isVisible(); }));
	ASSERT_EQ(recentList->actions().size(), 2);
	EXPECT_EQ(recentList->actions()[1], BPrivate::menu_item_action(recent->ItemAt(1)));
	recentList->hide();
	fileList->hide();
	quitWindow(window);
}

// Shortcuts follow their items into and out of the tree of a bar.
TEST(MenuTest, ShortcutsFollowTheirItems)
{
	RecordingWindow* window = new RecordingWindow;
	BMenuBar* bar = new BMenuBar(BRect(0, 0, 0, 0), "");
	window->AddChild(bar);
	window->Show();
	window->Activate();
	QWidget* top = BPrivate::window_widget(window);
	ASSERT_TRUE(BPrivate::run_until([&] { return top->isActiveWindow(); }));

	// A submenu filled, then added; a nested one added afterwards.
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("Quit", new BMessage('quit'), 'Q'));
	bar->AddItem(file);
	BMenu* recent = new BMenu("Recent");
	file->AddItem(recent);
	BMenuItem* open = new BMenuItem("Open", new BMessage('open'));
	recent->AddItem(open);
	open->SetShortcut('O', 0);

	QTest::keyClick(top, Qt::Key_Q, Qt::AltModifier);
	QTest::keyClick(top, Qt::Key_O, Qt::AltModifier);
	ASSERT_TRUE(waitForMessages(window, 2));
	EXPECT_EQ(window->received[0].what, (uint32)'quit');
	EXPECT_EQ(window->received[1].what, (uint32)'open');

	// Out of the tree, or without its shortcut, an item is not chosen.
	open->SetShortcut(0, 0);
	BMenu* taken = file;
	ASSERT_TRUE(bar->RemoveItem(taken));
	QTest::keyClick(top, Qt::Key_Q, Qt::AltModifier);
	QTest::keyClick(top, Qt::Key_O, Qt::AltModifier);
	BMenuItem* help = new BMenuItem("Help", new BMessage('help'), 'H');
	bar->AddItem(help);
	QTest::keyClick(top, Qt::Key_H, Qt::AltModifier);
	ASSERT_TRUE(waitForMessages(window, 3));
	EXPECT_EQ(window->received[2].what, (uint32)'help');
	EXPECT_EQ(window->received.size(), 3u);
	delete taken;
	quitWindow(window);
}

// A menu that opens as a list, put in a window as a view, takes its size
// there.
TEST(MenuTest, ListMenuInAWindowTakesItsSize)
{
	RecordingWindow* window = new RecordingWindow;
	BMenu* menu = new BMenu("menu");
	for (const char* label : {"one", "two", "a third item"})
		menu->AddItem(new BMenuItem(label, nullptr));
	window->AddChild(menu);
	float width = 0;
	float height = 0;
	menu->GetPreferredSize(&width, &height);
	EXPECT_EQ(menu->Frame().Width(), width);
	EXPECT_EQ(menu->Frame().Height(), height);
	menu->AddItem(new BMenuItem("a longer item than the others", nullptr));
	menu->GetPreferredSize(&width, &height);
	EXPECT_EQ(menu->Frame().Width(), width);
	EXPECT_EQ(menu->Frame().Height(), height);
	EXPECT_EQ(menu->ItemAt(3)->Frame().bottom, height);
	quitWindow(window);
}

} // namespace
