/*
 * Checks the bordered edit fields from outside: geometry and flags, lookup by name, hiding, and
 * the fonts and colours they take on in a window. Each test gets a new window from the fixture,
 * puts an EditText, a DigitText or a GrayLabel in it and mostly looks through TextView at the
 * AlignedText inside the frame. Children join before the window is shown, or under its lock once
 * it is on screen. The window is quit after the test.
 */
#include "WidgetsTestSupport.h"

#include <AlignedText.h>
#include <DigitText.h>
#include <EditText.h>
#include <Font.h>
#include <GrayLabel.h>

#include <cstring>
#include <string>

namespace {

class EditTextTest : public WidgetsTest {
protected:
	void SetUp() override
	{
		WidgetsTest::SetUp();
		fWindow = new FieldWindow;
	}

	void TearDown() override
	{
		quitWindow(fWindow);
		WidgetsTest::TearDown();
	}

	// Family and style, as SetFont with B_FONT_FAMILY_AND_STYLE takes them.
	static std::string familyOf(const BFont& font)
	{
		font_family family;
		font_style style;
		font.GetFamilyAndStyle(&family, &style);
		// The first operand has to be a std::string, because + does not join two char arrays. The
		// result reads "family/style", so one comparison covers both parts.
		return std::string(family) + "/" + style;
	}

	FieldWindow* fWindow = nullptr;
};

TEST_F(EditTextTest, FrameAndFieldGeometry)
{
	struct Row {
		const char* label;
		bool digits;
		bool alignRight;
	};
	const Row rows[] = {
		{"left-aligned edit text", false, false},
		{"right-aligned edit text", false, true},
		{"digit text", true, false},
	};
	fWindow->Show();
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		// BRect edges are inclusive: 10 to 110 is 101 pixels across and 20 to 40 is 21 down, which
		// is why the Qt geometry below is 101 by 21.
		BRect frame(10, 20, 110, 40);
		EditText* box = row.digits ? new DigitText(frame, "field", "12")
								   : new EditText(frame, "field", "12", row.alignRight);
		fWindow->Lock();
		fWindow->AddChild(box);
		fWindow->Unlock();

		EXPECT_EQ(box->Frame(), frame);
		EXPECT_EQ(box->ResizingMode(), 0x1212u);
		EXPECT_EQ(box->Flags(), (uint32)(B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS));
		EXPECT_EQ(box->Border(), B_FANCY_BORDER);
		// The frame goes without a name, so the name passed in can only lead FindView to the field
		// inside.
		EXPECT_TRUE(box->Name() == nullptr || box->Name()[0] == '\0');

		AlignedText* field = box->TextView();
		ASSERT_NE(field, nullptr);
		EXPECT_EQ(field->Parent(), box);
		EXPECT_EQ(field->Frame(), BRect(1, 1, 98, 18));
		EXPECT_EQ(field->Bounds(), BRect(0, 0, 97, 17));
		// The text rectangle has the numbers of the field's frame but is in the field's own
		// coordinates, so it reaches one past the bounds of 97 and 17 on the right and at the
		// bottom.
		EXPECT_EQ(field->TextRect(), BRect(1, 1, 98, 18));
		// The same four numbers as the BRect frame, read differently: QRect takes width and
		// height, and columns 1 to 98 are 98 pixels.
		EXPECT_EQ(BPrivate::view_widget(field)->geometry(), QRect(1, 1, 98, 18));
		EXPECT_EQ(BPrivate::view_widget(box)->geometry(), QRect(10, 20, 101, 21));
		EXPECT_EQ(field->ResizingMode(), (uint32)B_FOLLOW_NONE);
		EXPECT_EQ(field->Flags(), (uint32)B_WILL_DRAW);
		EXPECT_FALSE(field->DoesWordWrap());
		EXPECT_TRUE(field->IsEditable());
		EXPECT_TRUE(field->IsSelectable());
		EXPECT_EQ(field->MaxBytes(), -1);
		EXPECT_EQ(field->Alignment(), row.alignRight ? B_ALIGN_RIGHT : B_ALIGN_LEFT);
		EXPECT_EQ(field->IsDigitsOnly(), row.digits);
		EXPECT_STREQ(field->Text(), "12");

		// RemoveChild hands the box back to the caller, so each row deletes its own and the next
		// one starts with an empty window.
		fWindow->Lock();
		fWindow->RemoveChild(box);
		fWindow->Unlock();
		delete box;
	}
	BRect rect(3, 4, 50, 60);
	EXPECT_EQ(EditText::calcTextRect(&rect), rect);
}

TEST_F(EditTextTest, FindViewFindsTheFieldNeverTheFrame)
{
	EditText* author = new EditText(BRect(70, 16, 324, 35), "author", nullptr, false);
	DigitText* site = new DigitText(BRect(70, 82, 130, 101), "site", nullptr);
	fWindow->AddChild(author);
	fWindow->AddChild(site);

	EXPECT_EQ(fWindow->FindView("author"), author->TextView());
	EXPECT_EQ(fWindow->FindView("site"), site->TextView());
	EXPECT_NE(dynamic_cast<AlignedText*>(fWindow->FindView("site")), nullptr);
	// A null text gives an empty field.
	EXPECT_STREQ(author->TextView()->Text(), "");
	EXPECT_STREQ(site->TextView()->Text(), "");
}

TEST_F(EditTextTest, HideAndShowKeepTheFieldInStep)
{
	EditText* box = new EditText(BRect(70, 16, 324, 35), "author", "Ann", false);
	fWindow->AddChild(box);
	fWindow->Show();
	AlignedText* field = box->TextView();
	QWidget* fieldWidget = BPrivate::view_widget(field);
	// Must hold first, or the check after Hide would pass for a widget that was never on screen.
	ASSERT_TRUE(fieldWidget->isVisible());

	box->Hide();
	EXPECT_TRUE(box->IsHidden());
	EXPECT_TRUE(field->IsHidden());
	// The field is hidden in its own right, not only through its frame.
	EXPECT_TRUE(field->IsHidden(field));
	EXPECT_FALSE(fieldWidget->isVisible());

	box->Show();
	EXPECT_FALSE(box->IsHidden());
	EXPECT_FALSE(field->IsHidden());
	EXPECT_TRUE(fieldWidget->isVisible());
}

TEST_F(EditTextTest, FontsAndColoursOnceInAWindow)
{
	BFont big(be_bold_font);
	big.SetSize(20);
	// Bold has to differ from the plain and the fixed font. Otherwise the family checks after
	// AddChild would pass even if the views had kept the font set here.
	ASSERT_NE(familyOf(big), familyOf(*be_plain_font));
	ASSERT_NE(familyOf(big), familyOf(*be_fixed_font));

	GrayLabel* label = new GrayLabel(BRect(10, 18, 64, 32), "", "Author:");
	label->SetFont(&big);
	EXPECT_EQ(label->ResizingMode(), (uint32)B_FOLLOW_NONE);
	EXPECT_EQ(label->Flags(), (uint32)B_WILL_DRAW);
	EditText* box = new EditText(BRect(70, 16, 324, 35), "author", "Ann", false);
	box->TextView()->SetFont(&big);

	fWindow->AddChild(label);
	fWindow->AddChild(box);

	BFont font;
	label->GetFont(&font);
	EXPECT_EQ(familyOf(font), familyOf(*be_plain_font));
	EXPECT_EQ(font.Size(), 20) << "the label's size stays";
	const rgb_color gray = {238, 238, 238, 0};
	EXPECT_EQ(label->ViewColor(), gray);
	EXPECT_EQ(label->LowColor(), gray);
	EXPECT_STREQ(label->Text(), "Author:");

	box->TextView()->GetFont(&font);
	EXPECT_EQ(familyOf(font), familyOf(*be_fixed_font));
	EXPECT_EQ(font.Size(), 20) << "the field's size stays";
}

} // namespace
