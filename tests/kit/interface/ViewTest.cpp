/*
 * Checks the view tree of the interface kit against the Qt widgets beneath it: geometry, lookup by
 * name, parent links, hiding, resizing, hooks, focus and texts. Each test builds its own views,
 * mostly inside a RecordingWindow, changes them through the kit's calls and compares the kit's
 * answers, in places also the widget's state. Views still attached at the end are left to
 * quitWindow, while those removed or never attached are deleted by the test itself.
 */
#include "InterfaceTestSupport.h"

#include <Box.h>
#include <KitPrivate.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <QWidget>

#include <string>

namespace {

// Counts its hooks.
class HookView : public BView {
public:
	// The default flags leave out B_FRAME_EVENTS, so a test that expects FrameResized to be called
	// must pass that flag.
	HookView(BRect frame, const char* name, uint32 mode, uint32 flags = B_WILL_DRAW) :
		BView(frame, name, mode, flags)
	{
	}

	void AttachedToWindow() override { attached++; }
	void DetachedFromWindow() override { detached++; }
	void FrameResized(float width, float height) override
	{
		resized++;
		lastWidth = width;
		lastHeight = height;
	}

	int32 attached = 0;
	int32 detached = 0;
	int32 resized = 0;
	// No real size is negative, so -1 shows that FrameResized has not run yet.
	float lastWidth = -1;
	float lastHeight = -1;
};

TEST(ViewTest, InclusiveFramesMapToQtGeometry)
{
	// A BRect includes its right and bottom edges, so a widget is one pixel larger each way than
	// Width() and Height() say: 100 to 450 is a width of 350 but 351 pixels.
	RecordingWindow* window = new RecordingWindow(BRect(100, 80, 450, 408));
	BView* top = new BView(window->Bounds(), "", B_FOLLOW_NONE, B_WILL_DRAW);
	BBox* box = new BBox(BRect(10, 10, 340, 55));
	BView* inner = new BView(BRect(14, 16, 144, 34), "inner", B_FOLLOW_NONE, 0);
	window->AddChild(top);
	top->AddChild(box);
	box->AddChild(inner);

	QWidget* windowWidget = BPrivate::window_widget(window);
	EXPECT_EQ(windowWidget->geometry(), QRect(100, 80, 351, 329));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 350, 328));
	EXPECT_EQ(BPrivate::view_widget(box)->geometry(), QRect(10, 10, 331, 46));
	EXPECT_EQ(BPrivate::view_widget(inner)->geometry(), QRect(14, 16, 131, 19));
	EXPECT_EQ(BPrivate::view_widget(inner)->parentWidget(), BPrivate::view_widget(box));
	EXPECT_EQ(inner->Bounds(), BRect(0, 0, 130, 18));
	// Each level adds its left top corner: window (100, 80), box (10, 10) and inner (14, 16) take
	// the point (1, 2) to (125, 108). The view top adds nothing, as it sits at the window's
	// origin.
	EXPECT_EQ(inner->ConvertToScreen(BPoint(1, 2)), BPoint(100 + 10 + 14 + 1, 80 + 10 + 16 + 2));
	EXPECT_EQ(inner->Parent(), box);
	// A view added straight to the window has no parent view, only a window.
	EXPECT_EQ(top->Parent(), nullptr);
	EXPECT_EQ(inner->Window(), window);
	EXPECT_EQ(inner->Looper(), window);
	quitWindow(window);
}

TEST(ViewTest, FindViewSearchesTheWholeTreeByName)
{
	RecordingWindow* window = new RecordingWindow;
	BView* top = new BView(window->Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	BBox* box = new BBox(BRect(10, 10, 200, 100)); // no name
	BView* deep = new BView(BRect(5, 5, 50, 20), "author", B_FOLLOW_NONE, 0);
	BView* sibling = new BView(BRect(5, 30, 50, 40), "code", B_FOLLOW_NONE, 0);
	window->AddChild(top);
	top->AddChild(box);
	box->AddChild(deep);
	top->AddChild(sibling);

	struct Row {
		const char* name;
		BView* expected;
	};
	// An empty name is a name like others and finds top. A null name finds nothing, although the
	// box's own Name() is null, so the two must not be matched with each other.
	const Row rows[] = {
		{"author", deep},
		{"code", sibling},
		{"", top},
		{"missing", nullptr},
		{nullptr, nullptr},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name != nullptr ? row.name : "(null)");
		EXPECT_EQ(window->FindView(row.name), row.expected);
	}
	EXPECT_EQ(top->FindView("author"), deep);
	// A view searches only below itself, so deep does not find its own name.
	EXPECT_EQ(deep->FindView("author"), nullptr);
	EXPECT_EQ(box->Name(), nullptr);

	// A removed view is no longer found, and belongs to the caller.
	EXPECT_TRUE(box->RemoveChild(deep));
	EXPECT_EQ(window->FindView("author"), nullptr);
	EXPECT_EQ(deep->Window(), nullptr);
	EXPECT_EQ(deep->Looper(), nullptr);
	delete deep;
	quitWindow(window);
}

TEST(ViewTest, AViewCannotHoldItselfOrAnAncestor)
{
	RecordingWindow* window = new RecordingWindow;
	BView* top = new BView(window->Bounds(), "top", B_FOLLOW_ALL, B_WILL_DRAW);
	BView* middle = new BView(BRect(5, 5, 100, 100), "middle", B_FOLLOW_NONE, 0);
	BView* leaf = new BView(BRect(5, 5, 50, 20), "leaf", B_FOLLOW_NONE, 0);
	window->AddChild(top);
	top->AddChild(middle);
	middle->AddChild(leaf);

	// Each of these calls would close a loop in the tree: the view itself, its grandparent, its
	// parent. They must leave the links as they were, or walks up or down the tree would not end.
	leaf->AddChild(leaf);
	leaf->AddChild(top);
	leaf->AddChild(middle);
	EXPECT_EQ(leaf->CountChildren(), 0);
	EXPECT_EQ(top->Parent(), nullptr);
	EXPECT_EQ(middle->Parent(), top);
	EXPECT_EQ(leaf->Parent(), middle);
	EXPECT_EQ(window->FindView("missing"), nullptr); // the search ends
	EXPECT_EQ(window->FindView("leaf"), leaf);
	quitWindow(window);
}

TEST(ViewTest, IsHiddenFollowsAncestorsAndTheWindow)
{
	RecordingWindow* window = new RecordingWindow;
	BView* parent = new BView(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
	BView* child = new BView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE, 0);
	// The child joins while its parent has no window yet, so it gets its window through the
	// parent.
	parent->AddChild(child);
	window->AddChild(parent);

	// A window starts hidden.
	EXPECT_TRUE(child->IsHidden());
	window->Show();
	EXPECT_FALSE(child->IsHidden());
	parent->Hide();
	EXPECT_TRUE(child->IsHidden());
	EXPECT_TRUE(parent->IsHidden());
	EXPECT_FALSE(BPrivate::view_widget(child)->isVisible());
	// The child now has a hide of its own, so showing the parent again is not enough to reveal it.
	child->Hide();
	parent->Show();
	EXPECT_TRUE(child->IsHidden());
	EXPECT_FALSE(parent->IsHidden());
	child->Show();
	EXPECT_FALSE(child->IsHidden());
	EXPECT_TRUE(BPrivate::view_widget(child)->isVisible());

	// Hide and Show nest.
	child->Hide();
	// Two hides need two shows: after the first Show one hide is still open and the child stays
	// hidden.
	child->Hide();
	child->Show();
	EXPECT_TRUE(child->IsHidden());
	child->Show();
	EXPECT_FALSE(child->IsHidden());

	window->Hide();
	EXPECT_TRUE(child->IsHidden());
	quitWindow(window);
}

TEST(ViewTest, ResizingModesAreHonouredWhenTheParentResizes)
{
	struct Row {
		const char* label;
		uint32 mode;
		BRect expected;
	};
	// A 20 by 10 view at (40, 30) in a 200 by 100 parent that grows by
	// (60, 40).
	const BRect start(40, 30, 60, 40);
	// An edge that follows right or bottom moves by the full growth, and a centred view by half of
	// it. So "right bottom" goes from (40, 30) to (100, 70), and "centre" moves by (30, 20) to
	// (70, 50). Following both opposite edges stretches the view: "left right" grows from 20 to 80
	// wide.
	const Row rows[] = {
		{"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, start},
		{"none", B_FOLLOW_NONE, start},
		{"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(100, 70, 120, 80)},
		{"left right", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(40, 30, 120, 40)},
		{"top bottom", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(40, 30, 60, 80)},
		{"all", B_FOLLOW_ALL, BRect(40, 30, 120, 80)},
		{"centre", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(70, 50, 90, 60)},
	};
	// Pins the numeric value of the combined flags, which the rows below would not notice
	// changing.
	EXPECT_EQ((uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP), 0x1212u);

	RecordingWindow* window = new RecordingWindow(BRect(0, 0, 200, 100), 0);
	// The parent must follow all edges, or the window's growth would not reach the views under
	// test.
	BView* parent = new BView(BRect(0, 0, 200, 100), "parent", B_FOLLOW_ALL, 0);
	window->AddChild(parent);
	// Kept in the order of rows, so that one index serves both in the checks below.
	std::vector<HookView*> views;
	for (const Row& row : rows) {
		HookView* view = new HookView(start, row.label, row.mode, B_FRAME_EVENTS);
		parent->AddChild(view);
		views.push_back(view);
	}
	// The window's own resize reaches the parent, which passes it on.
	window->ResizeBy(60, 40);
	EXPECT_EQ(parent->Frame(), BRect(0, 0, 260, 140));
	for (size_t i = 0; i < views.size(); i++) {
		SCOPED_TRACE(rows[i].label);
		EXPECT_EQ(views[i]->Frame(), rows[i].expected);
		EXPECT_EQ(
			BPrivate::view_widget(views[i])->geometry(), BPrivate::to_qrect(rows[i].expected));
		// A view that only moves gets no FrameResized. One that changes size gets exactly one call
		// for the whole step, so width and height must not be reported separately.
		bool sizeChanged = rows[i].expected.Width() != start.Width()
			|| rows[i].expected.Height() != start.Height();
		EXPECT_EQ(views[i]->resized, sizeChanged ? 1 : 0);
		if (sizeChanged) {
			EXPECT_EQ(views[i]->lastWidth, rows[i].expected.Width());
			EXPECT_EQ(views[i]->lastHeight, rows[i].expected.Height());
		}
	}
	quitWindow(window);
}

TEST(ViewTest, FrameResizedNeedsFrameEvents)
{
	HookView* quiet = new HookView(BRect(0, 0, 10, 10), "quiet", B_FOLLOW_NONE, B_WILL_DRAW);
	HookView* told = new HookView(BRect(0, 0, 10, 10), "told", B_FOLLOW_NONE, B_FRAME_EVENTS);
	quiet->ResizeTo(20, 30);
	// Both views are resized without a window, so the hook depends on the flag and not on being
	// attached.
	told->ResizeTo(20, 30);
	EXPECT_EQ(quiet->resized, 0);
	EXPECT_EQ(told->resized, 1);
	EXPECT_EQ(told->Bounds(), BRect(0, 0, 20, 30));
	EXPECT_EQ(BPrivate::view_widget(told)->size(), QSize(21, 31));
	delete quiet;
	delete told;
}

TEST(ViewTest, AttachAndDetachHooksRunOncePerJoin)
{
	RecordingWindow* window = new RecordingWindow;
	HookView* parent = new HookView(BRect(0, 0, 50, 50), "parent", B_FOLLOW_NONE);
	HookView* child = new HookView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE);
	// Joining a parent that has no window is not an attachment. The hooks run for the whole
	// subtree once the parent is added to a window.
	parent->AddChild(child);
	EXPECT_EQ(child->attached, 0);
	window->AddChild(parent);
	EXPECT_EQ(parent->attached, 1);
	EXPECT_EQ(child->attached, 1);
	EXPECT_TRUE(window->RemoveChild(parent));
	EXPECT_EQ(parent->detached, 1);
	EXPECT_EQ(child->detached, 1);
	// The parent has already left, so a second removal reports failure.
	EXPECT_FALSE(window->RemoveChild(parent));
	// The child stayed with its parent while outside the window, so adding the parent again
	// attaches both a second time.
	window->AddChild(parent);
	EXPECT_EQ(child->attached, 2);
	quitWindow(window);
}

TEST(ViewTest, FocusIsTheWindowsAndFollowsRemoval)
{
	RecordingWindow* window = new RecordingWindow;
	BView* first = new BView(BRect(0, 0, 10, 10), "first", B_FOLLOW_NONE, B_NAVIGABLE);
	BView* second = new BView(BRect(20, 0, 30, 10), "second", B_FOLLOW_NONE, B_NAVIGABLE);
	BView* loose = new BView(BRect(0, 0, 10, 10), "loose", B_FOLLOW_NONE, 0);
	window->AddChild(first);
	window->AddChild(second);

	// A view without a window has nowhere to hold the focus, so the call has no effect.
	loose->MakeFocus(true);
	EXPECT_FALSE(loose->IsFocus());
	first->MakeFocus(true);
	EXPECT_TRUE(first->IsFocus());
	EXPECT_EQ(window->CurrentFocus(), first);
	second->MakeFocus(true);
	EXPECT_FALSE(first->IsFocus());
	EXPECT_EQ(window->CurrentFocus(), second);
	// Giving up the focus leaves the window with none; it does not go back to the first view.
	second->MakeFocus(false);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	first->MakeFocus(true);
	// The window must drop its focus pointer here, since the view is deleted just below and the
	// pointer would dangle.
	window->RemoveChild(first);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	delete first;
	delete loose;
	quitWindow(window);
}

TEST(ViewTest, StringViewAndBoxKeepTheirTexts)
{
	BStringView* label = new BStringView(BRect(0, 0, 54, 14), "", "Author:");
	EXPECT_STREQ(label->Text(), "Author:");
	// A null text stays null and does not turn into an empty string.
	label->SetText(nullptr);
	EXPECT_EQ(label->Text(), nullptr);
	label->SetAlignment(B_ALIGN_RIGHT);
	EXPECT_EQ(label->Alignment(), B_ALIGN_RIGHT);

	BBox* box = new BBox(BRect(0, 0, 100, 50));
	EXPECT_EQ(box->Label(), nullptr);
	box->SetLabel("Entry Details");
	EXPECT_STREQ(box->Label(), "Entry Details");
	EXPECT_EQ(box->Border(), B_FANCY_BORDER);
	// For a box, unlike the string view's null text, an empty label counts as no label and reads
	// back as null.
	box->SetLabel("");
	EXPECT_EQ(box->Label(), nullptr);

	BFont font(be_fixed_font);
	// The mask picks which parts of the font are copied; the label keeps its own values for the
	// rest.
	label->SetFont(&font, B_FONT_FAMILY_AND_STYLE);
	BFont got;
	label->GetFont(&got);
	font_family family;
	font_family fixedFamily;
	got.GetFamilyAndStyle(&family, nullptr);
	be_fixed_font->GetFamilyAndStyle(&fixedFamily, nullptr);
	EXPECT_STREQ(family, fixedFamily);
	// Only the family and style were taken: the size stays the plain one.
	EXPECT_EQ(got.Size(), be_plain_font->Size());
	delete label;
	delete box;
}

} // namespace
