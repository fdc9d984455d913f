/*
 * Opens the author window through the shared fixture and compares the live view tree with tables
 * of expected values. Two helpers turn a view into a kind and an identifying text, and a third
 * walks the children of one parent against its table, row by row. The tests then check what the
 * tables leave out: flags, colours, the message each control sends, and how the product menu, the
 * Delete button and the form agree for lists of different length. Values are compared exactly, so
 * a deliberate move of a control has to be made in the table as well.
 */
#include "AuthorTestSupport.h"

#include <Box.h>
#include <DigitText.h>
#include <EditText.h>
#include <GrayLabel.h>
#include <MenuBar.h>

#include <QWidget>

namespace {

// The first cast that succeeds decides, so a derived class has to be tried before its base. A
// DigitText also passes as an EditText, which is how textOfView finds the names "site" and
// "world"; with those two casts swapped, both fields would be reported as "EditText".
const char* kindOf(BView* view)
{
	if (dynamic_cast<BMenuBar*>(view) != nullptr)
		return "BMenuBar";
	if (dynamic_cast<BButton*>(view) != nullptr)
		return "BButton";
	if (dynamic_cast<BCheckBox*>(view) != nullptr)
		return "BCheckBox";
	if (dynamic_cast<GrayLabel*>(view) != nullptr)
		return "GrayLabel";
	if (dynamic_cast<DigitText*>(view) != nullptr)
		return "DigitText";
	if (dynamic_cast<EditText*>(view) != nullptr)
		return "EditText";
	if (dynamic_cast<BBox*>(view) != nullptr)
		return "BBox";
	// No table row expects this kind, so a view of an unlisted class fails on its kind.
	return "BView";
}

// What identifies a view in the table: a control's label, a box's label, a
// label's text, a framed field's field name.
std::string textOfView(BView* view)
{
	// Covers buttons and check boxes alike, since both are controls with a label.
	if (BControl* control = dynamic_cast<BControl*>(view))
		return control->Label();
	// The name sits on the inner text view, not on the frame around it.
	if (EditText* edit = dynamic_cast<EditText*>(view))
		return textOf(edit->TextView()->Name());
	if (BStringView* label = dynamic_cast<BStringView*>(view))
		return textOf(label->Text());
	if (dynamic_cast<BMenuBar*>(view) != nullptr)
		return "";
	if (BBox* box = dynamic_cast<BBox*>(view))
		return textOf(box->Label());
	return "";
}

// One expected child. The frame is in the parent's coordinates, and the position of a row in its
// table is the expected child index.
struct ViewRow {
	const char* kind;
	const char* text;
	BRect frame;
	uint32 resizingMode;
};

// Matches children to rows by index, so a swapped pair fails even when both views are otherwise
// right. A failed ASSERT leaves only this helper; the calling test carries on with its next table.
void checkChildren(BView* parent, const std::vector<ViewRow>& rows)
{
	ASSERT_NE(parent, nullptr);
	// Checked before the loop so that each row has a child to be compared with.
	ASSERT_EQ(parent->CountChildren(), (int32)rows.size());
	for (size_t i = 0; i < rows.size(); i++) {
		const ViewRow& row = rows[i];
		SCOPED_TRACE(std::string("child ") + std::to_string(i) + " " + row.text);
		BView* view = parent->ChildAt((int32)i);
		EXPECT_STREQ(kindOf(view), row.kind);
		EXPECT_EQ(textOfView(view), row.text);
		EXPECT_EQ(view->Frame(), row.frame);
		EXPECT_EQ(view->ResizingMode(), row.resizingMode);
	}
}

const uint32 kLeftTop = B_FOLLOW_LEFT | B_FOLLOW_TOP;

// Alpha is not compared.
bool isGrey(rgb_color color)
{
	return color.red == 238 && color.green == 238 && color.blue == 238;
}

} // namespace

// BRect edges are inclusive coordinates, so the width is right minus left: 450 - 100 = 350 and 408
// - 80 = 328, which are the far edges of the bounds.
TEST_F(AuthorTest, WindowFrameTitleAndFlags)
{
	open({makeEntry("Cool App")});
	EXPECT_EQ(fWindow->Frame(), BRect(100, 80, 450, 408));
	EXPECT_EQ(AuthorWindow::findWindowLocation(), BRect(100, 80, 450, 408));
	EXPECT_EQ(fWindow->Bounds(), BRect(0, 0, 350, 328));
	EXPECT_STREQ(fWindow->Title(), "Author Customization");
	EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fWindow->Flags(), 0x62u);
	EXPECT_EQ(fWindow->DefaultButton(), fViews.ok);
}

// Walks the tree level by level: the background, the two boxes on it, then the contents of each
// box.
TEST_F(AuthorTest, ControlsInOrderWithTheirFramesAndModes)
{
	open({makeEntry("Cool App")});
	// Everything hangs off a single background view that fills the window's bounds exactly.
	ASSERT_EQ(fWindow->CountChildren(), 1);
	BView* background = fWindow->ChildAt(0);
	EXPECT_EQ(background->Frame(), BRect(0, 0, 350, 328));
	EXPECT_EQ(background->ResizingMode(), (uint32)B_FOLLOW_NONE);
	EXPECT_TRUE(isGrey(background->ViewColor()));

	// The bottom buttons are 50 wide and 22 high. OK ends at 340, in line with the right edge of
	// both boxes, and the row starts 12 below the details box (296 - 284).
	checkChildren(background,
		{
			{"BBox", "Product Entry", BRect(10, 10, 340, 55), kLeftTop},
			{"BBox", "Entry Details", BRect(10, 65, 340, 284), kLeftTop},
			{"BButton", "OK", BRect(290, 296, 340, 318), kLeftTop},
			{"BButton", "Cancel", BRect(230, 296, 280, 318), kLeftTop},
			{"BButton", "Import", BRect(150, 296, 200, 318), kLeftTop},
			{"BButton", "Export", BRect(90, 296, 140, 318), kLeftTop},
			{"BButton", "Admin...", BRect(10, 296, 60, 318), kLeftTop},
		});
	// These frames are relative to the box: Add at (210, 12) in a box placed at (10, 10) lies at
	// (220, 22) on the background.
	checkChildren(fViews.productBox,
		{
			{"BMenuBar", "", BRect(14, 16, 144, 34), B_FOLLOW_NONE},
			{"BButton", "Add", BRect(210, 12, 260, 34), kLeftTop},
			{"BButton", "Delete", BRect(264, 12, 314, 34), kLeftTop},
			{"BButton", "Rename", BRect(156, 12, 206, 34), kLeftTop},
		});
	// Labels come first, then check boxes, then fields; the loop over the first six children below
	// depends on that. Labels are 22 apart, and each field starts 2 above its label, as with 16
	// against 18 for the author.
	checkChildren(fViews.detailsBox,
		{
			{"GrayLabel", "Author:", BRect(10, 18, 64, 32), B_FOLLOW_NONE},
			{"GrayLabel", "Comment:", BRect(10, 40, 64, 54), B_FOLLOW_NONE},
			{"GrayLabel", "Single User:", BRect(10, 62, 64, 76), B_FOLLOW_NONE},
			{"GrayLabel", "Site:", BRect(10, 84, 64, 98), B_FOLLOW_NONE},
			{"GrayLabel", "World:", BRect(10, 106, 64, 120), B_FOLLOW_NONE},
			{"GrayLabel", "Code:", BRect(10, 128, 64, 142), B_FOLLOW_NONE},
			{"BCheckBox", "Any Response", BRect(14, 156, 118, 170), kLeftTop},
			{"BCheckBox", "E-Mail Response", BRect(14, 174, 118, 188), kLeftTop},
			{"BCheckBox", "Postal Response", BRect(14, 192, 118, 206), kLeftTop},
			{"BCheckBox", "Registration Code", BRect(144, 156, 258, 170), kLeftTop},
			{"BCheckBox", "Required Keyword", BRect(144, 174, 258, 188), kLeftTop},
			{"EditText", "author", BRect(70, 16, 324, 35), kLeftTop},
			{"EditText", "comment", BRect(70, 38, 324, 57), kLeftTop},
			{"EditText", "single", BRect(70, 60, 130, 79), kLeftTop},
			{"DigitText", "site", BRect(70, 82, 130, 101), kLeftTop},
			{"DigitText", "world", BRect(70, 104, 130, 123), kLeftTop},
			{"EditText", "code", BRect(70, 126, 130, 145), kLeftTop},
		});

	EXPECT_EQ(background->Flags(), (uint32)B_WILL_DRAW);
	std::vector<BView*> controls = {fViews.add, fViews.remove, fViews.rename, fViews.ok,
		fViews.cancel, fViews.importButton, fViews.exportButton, fViews.admin};
	controls.insert(controls.end(), std::begin(fViews.boxes), std::end(fViews.boxes));
	for (BView* control : controls)
		EXPECT_EQ(control->Flags(), (uint32)(B_WILL_DRAW | B_NAVIGABLE));
	// The six labels draw but are not navigable, so keyboard navigation passes them by.
	for (int32 i = 0; i < 6; i++)
		EXPECT_EQ(fViews.detailsBox->ChildAt(i)->Flags(), (uint32)B_WILL_DRAW);
	for (BView* box : {fViews.productBox, fViews.detailsBox}) {
		EXPECT_EQ(box->Flags(), (uint32)(B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP));
		EXPECT_EQ(dynamic_cast<BBox*>(box)->Border(), B_FANCY_BORDER);
		EXPECT_TRUE(isGrey(box->ViewColor()));
		// The low colour is checked too, because text is smoothed against it and the box label
		// would otherwise show a fringe.
		EXPECT_TRUE(isGrey(box->LowColor()));
		EXPECT_EQ(box->Name(), nullptr);
	}
	for (BCheckBox* box : fViews.boxes)
		EXPECT_TRUE(isGrey(box->ViewColor()));

	// Each field is found by name as the text view itself, not its frame;
	// only site and world take digits alone.
	for (int32 i = 0; i < 6; i++) {
		SCOPED_TRACE(i);
		AlignedText* field = dynamic_cast<AlignedText*>(fViews.fields[i]);
		ASSERT_NE(field, nullptr);
		// The single user field must stay open to other characters, since it can hold text such as
		// "1-9/20,10-49/15".
		EXPECT_EQ(field->IsDigitsOnly(), i == kSite || i == kWorld);
		EXPECT_FALSE(field->IsAlignedRight());
	}

	// The messages of the controls.
	struct {
		BControl* control;
		uint32 what;
	} messages[] = {
		{fViews.add, 'addp'},
		{fViews.remove, 'delp'},
		{fViews.rename, 'renp'},
		{fViews.boxes[kAnyResponse], 'resp'},
		{fViews.boxes[kEmailResponse], 'reml'},
		{fViews.boxes[kPostalResponse], 'reps'},
		{fViews.boxes[kCodeRequiredBox], 'rcrq'},
		{fViews.boxes[kKeywordRequiredBox], 'rcrq'},
		{fViews.ok, B_QUIT_REQUESTED},
		{fViews.cancel, B_QUIT_REQUESTED},
		{fViews.importButton, 'impt'},
		{fViews.exportButton, 'expt'},
		{fViews.admin, 'admn'},
	};
	// OK and Cancel both send B_QUIT_REQUESTED, and the two requirement boxes share 'rcrq', so the
	// code alone does not tell those senders apart.
	for (const auto& row : messages) {
		SCOPED_TRACE(row.control->Label());
		ASSERT_NE(row.control->Message(), nullptr);
		EXPECT_EQ(row.control->Message()->what, row.what);
	}
}

// On opening, the first product is marked, gives the menu its title and fills the form.
TEST_F(AuthorTest, ProductMenuFollowsTheMarkedItem)
{
	struct Row {
		const char* label;
		std::vector<const char*> names;
		const char* title;
		bool deleteEnabled;
		const char* author;
	};
	// Delete is disabled for exactly one product; with an empty list it stays enabled.
	std::vector<Row> rows = {
		{"empty", {}, "(None)", true, ""},
		{"one", {"Cool App"}, "Cool App", false, "Author of Cool App"},
		{"three", {"Cool App", "Tool", "Game"}, "Cool App", true, "Author of Cool App"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		std::vector<ProductEntry*> entries;
		for (const char* name : row.names)
			entries.push_back(makeEntry(name));
		open(entries);
		ASSERT_NE(fViews.menu, nullptr);
		EXPECT_TRUE(fViews.menu->IsRadioMode());
		EXPECT_TRUE(fViews.menu->IsLabelFromMarked());
		ASSERT_EQ(fViews.menu->CountItems(), (int32)row.names.size());
		for (size_t i = 0; i < row.names.size(); i++) {
			EXPECT_STREQ(fViews.menu->ItemAt((int32)i)->Label(), row.names[i]);
			EXPECT_EQ(fViews.menu->ItemAt((int32)i)->Message()->what, (uint32)'menu');
		}
		// With nothing marked the title is "(None)".
		EXPECT_STREQ(fViews.menu->Superitem()->Label(), row.title);
		EXPECT_EQ(fViews.remove->IsEnabled(), row.deleteEnabled);
		EXPECT_EQ(fieldText(kAuthor), row.author);
		if (!row.names.empty()) {
			EXPECT_EQ(fViews.menu->FindMarkedIndex(), 0);
			// These values are the same for each product made here; only the author text carries
			// the product's name.
			EXPECT_EQ(fieldText(kSingle), "20");
			EXPECT_EQ(fieldText(kSite), "300");
			EXPECT_EQ(fieldText(kWorld), "4000");
			EXPECT_EQ(fieldText(kCode), "PRCD");
			EXPECT_TRUE(fViews.fields[kAuthor]->IsFocus());
		}
		ASSERT_TRUE(closeWith(nullptr));
		// A BList does not own what its pointers refer to, so the entries are deleted before
		// MakeEmpty drops them. The next row then opens with an empty list.
		for (int32 i = 0; i < fList->CountItems(); i++)
			delete entryAt(fList, i);
		fList->MakeEmpty();
	}
}
