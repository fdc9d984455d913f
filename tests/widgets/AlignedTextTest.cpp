/*
 * Drives text fields with simulated keys, drops and pastes and checks their text, selection, focus
 * and the number of beeps. The fixture builds windows and stacks fields in them; every field also
 * enters one registry shared by all windows, whose order decides where Tab goes. Windows left in
 * fWindows are quit after each test, which takes their fields out of the registry again. The beep
 * count is shared as well, so tests reset it before the input they measure.
 */
#include "WidgetsTestSupport.h"

#include <AlignedText.h>
#include <AppDefs.h>
#include <Beep.h>
#include <DigitText.h>
#include <EditText.h>
#include <Message.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

namespace {

// Windows made by a test, ended after it.
class AlignedTextTest : public WidgetsTest {
protected:
	// Quits the windows before the base class tears down, and so empties the registry for the next
	// test, which may count its fields.
	void TearDown() override
	{
		for (BWindow* window : fWindows)
			quitWindow(window);
		fWindows.clear();
		WidgetsTest::TearDown();
	}

	// The window is remembered for TearDown. A test that quits it earlier has to take it out of
	// fWindows as well.
	FieldWindow* makeWindow(BRect frame = BRect(100, 80, 450, 408))
	{
		FieldWindow* window = new FieldWindow(frame);
		fWindows.push_back(window);
		return window;
	}

	// A framed field added to window, one row below the previous one.
	AlignedText* addField(
		BWindow* window, const char* name, const char* text = "", bool digitsOnly = false)
	{
		// The first field starts at 10, the second at 32, the third at 54, so fields do not
		// overlap.
		float top = 10 + 22 * (float)window->CountChildren();
		BRect frame(70, top, 324, top + 19);
		EditText* box =
			digitsOnly ? new DigitText(frame, name, text) : new EditText(frame, name, text, false);
		// The window owns the box from here on. Callers get the text view inside it and reach the
		// box again through Parent().
		window->AddChild(box);
		return box->TextView();
	}

	// Presses Tab (Shift+Tab) in field, as the keyboard would.
	static void tab(AlignedText* field, bool shift = false)
	{
		QTest::keyClick(keysOf(field), Qt::Key_Tab, shift ? Qt::ShiftModifier : Qt::NoModifier);
	}

	// Shift+Tab with the right shift key held, as the keyboard reports it.
	static void tabWithRightShift(AlignedText* field)
	{
		QWidget* widget = keysOf(field);
		// Qt uses Key_Shift for both shift keys; these native codes are what tells the right one
		// from the left.
		const quint32 scanCode = 62, keysym = 0xffe2;
		QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, scanCode, keysym, 0);
		QApplication::sendEvent(widget, &press);
		// Not QTest::keyClick: it would press a shift key of its own first.
		QKeyEvent tabPress(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
		QApplication::sendEvent(widget, &tabPress);
		QKeyEvent tabRelease(QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
		QApplication::sendEvent(widget, &tabRelease);
		QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, scanCode, keysym, 0);
		QApplication::sendEvent(widget, &release);
	}

	static bool wholeTextSelected(const AlignedText* field)
	{
		// Compares against the text's length, so an empty field with its caret at 0 counts as
		// wholly selected.
		int32 start, finish;
		field->GetSelection(&start, &finish);
		return start == 0 && finish == field->TextLength();
	}

	std::vector<BWindow*> fWindows;
};

TEST_F(AlignedTextTest, TabCyclesInsideEachWindowInCreationOrder)
{
	// Two windows whose fields were made alternately: one registry, two
	// cycles that never meet.
	FieldWindow* first = makeWindow(BRect(50, 50, 400, 380));
	FieldWindow* second = makeWindow(BRect(500, 50, 850, 380));
	AlignedText* a1 = addField(first, "a1", "one");
	AlignedText* b1 = addField(second, "b1", "uno");
	AlignedText* a2 = addField(first, "a2", "two");
	AlignedText* b2 = addField(second, "b2", "dos");
	AlignedText* a3 = addField(first, "a3", "three");
	// The registry counts the fields of both windows together, in the order a1, b1, a2, b2, a3.
	ASSERT_EQ(AlignedText::CountTextFields(), 5);
	first->Show();
	second->Show();

	struct Step {
		const char* label;
		BWindow* window;
		AlignedText* from;
		int shift; // 0 none, 1 left, 2 right
		AlignedText* expected;
	};
	// From a1 the next registry entry is b1, in the other window, so the step to a2 proves that
	// foreign fields are passed over. The last field wraps to the first and, with Shift, the first
	// to the last.
	const std::vector<Step> steps = {
		{"first window forward", first, a1, 0, a2},
		{"first window forward again", first, a2, 0, a3},
		{"wraps from the last to the first", first, a3, 0, a1},
		{"Shift+Tab wraps from the first to the last", first, a1, 1, a3},
		{"Shift+Tab steps back", first, a3, 1, a2},
		{"the right shift key counts too", first, a2, 2, a1},
		{"second window forward", second, b1, 0, b2},
		{"second window wraps", second, b2, 0, b1},
		{"second window Shift+Tab wraps", second, b1, 1, b2},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.label);
		// Each step sets its own focus, so a failed step does not mislead the next one.
		step.from->MakeFocus(true);
		// Collapses the selection left by an earlier step, so the full selection checked later
		// comes from the Tab itself.
		step.from->Select(1, 1);
		// A copy, to compare with the field's text after the key.
		std::string before = step.from->Text();
		if (step.shift == 2)
			tabWithRightShift(step.from);
		else
			tab(step.from, step.shift == 1);
		EXPECT_EQ(step.window->CurrentFocus(), step.expected);
		EXPECT_TRUE(wholeTextSelected(step.expected));
		EXPECT_EQ(step.from->Text(), before) << "the Tab must not be typed";
	}
}

TEST_F(AlignedTextTest, SingleFieldInItsWindowIgnoresTab)
{
	FieldWindow* crowded = makeWindow(BRect(50, 50, 400, 380));
	addField(crowded, "x1", "x");
	FieldWindow* lonely = makeWindow(BRect(500, 50, 750, 140));
	AlignedText* only = addField(lonely, "only", "alone");
	// Puts the lonely field between two fields of another window in the registry, so neighbours
	// exist in both directions and still must not be chosen.
	addField(crowded, "x2", "y");
	crowded->Show();
	lonely->Show();

	for (bool shift : {false, true}) {
		SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
		only->MakeFocus(true);
		// A caret in the middle shows whether Tab did anything: moving to a field selects its
		// whole text, which would give 0 and 5 instead of 2 and 2.
		only->Select(2, 2);
		tab(only, shift);
		EXPECT_EQ(lonely->CurrentFocus(), only);
		int32 start, finish;
		only->GetSelection(&start, &finish);
		EXPECT_EQ(start, 2);
		EXPECT_EQ(finish, 2);
		EXPECT_STREQ(only->Text(), "alone");
	}
}

TEST_F(AlignedTextTest, HiddenFieldsAreSkippedAndBeepAtEveryKey)
{
	FieldWindow* window = makeWindow();
	AlignedText* first = addField(window, "first", "1");
	AlignedText* middle = addField(window, "middle", "2");
	AlignedText* last = addField(window, "last", "3");
	// Hiding is done on the box around the text; the text view then counts as hidden through its
	// parent.
	EditText* middleBox = static_cast<EditText*>(middle->Parent());
	window->Show();

	middleBox->Hide();
	ASSERT_TRUE(middle->IsHidden());
	first->MakeFocus(true);
	tab(first);
	EXPECT_EQ(window->CurrentFocus(), last);
	tab(last, true);
	EXPECT_EQ(window->CurrentFocus(), first);

	middleBox->Show();
	ASSERT_FALSE(middle->IsHidden());
	// The focus is still on the first field from the Shift+Tab above, and the shown field is back
	// in its old place in the cycle.
	tab(first);
	EXPECT_EQ(window->CurrentFocus(), middle);

	// Hidden while it has the focus: every key beeps and changes nothing.
	middle->SelectAll();
	middleBox->Hide();
	struct Key {
		const char* label;
		Qt::Key key;
		Qt::KeyboardModifiers modifiers;
	};
	const Key keys[] = {
		{"letter", Qt::Key_A, Qt::NoModifier},
		{"digit", Qt::Key_5, Qt::NoModifier},
		{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
		{"Tab", Qt::Key_Tab, Qt::NoModifier},
		{"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier},
	};
	for (const Key& key : keys) {
		SCOPED_TRACE(key.label);
		// Set to zero for each key, so the check demands exactly one beep per key.
		BPrivate::reset_beep_count();
		QTest::keyClick(keysOf(middle), key.key, key.modifiers);
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_STREQ(middle->Text(), "2");
		EXPECT_EQ(window->CurrentFocus(), middle);
	}
	// Shown again before TearDown quits the window.
	middleBox->Show();
}

TEST_F(AlignedTextTest, DigitsOnlyTakesDigitsMinusSpaceAndEditingKeys)
{
	FieldWindow* window = makeWindow();
	AlignedText* digits = addField(window, "site", "", true);
	AlignedText* plain = addField(window, "plain");
	window->Show();
	ASSERT_TRUE(digits->IsDigitsOnly());
	ASSERT_FALSE(plain->IsDigitsOnly());

	digits->MakeFocus(true);
	BPrivate::reset_beep_count();
	// Covers the accepted kinds of character in one run: digits, a minus sign and a space, with no
	// beep for any of them.
	QTest::keyClicks(keysOf(digits), "12-3 4");
	EXPECT_STREQ(digits->Text(), "12-3 4");
	EXPECT_EQ(BPrivate::beep_count(), 0);

	struct Refused {
		const char* label;
		Qt::Key key;
		// Used for characters that no single Qt key stands for; the key is then ignored.
		const char* typed; // text typed instead of a key, when not null
	};
	const Refused refused[] = {
		{"letter a", Qt::Key_A, nullptr},
		{"full stop", Qt::Key_Period, nullptr},
		{"plus", Qt::Key_Plus, nullptr},
		{"Enter", Qt::Key_Return, nullptr},
		{"Escape", Qt::Key_Escape, nullptr},
		{"Insert", Qt::Key_Insert, nullptr},
		{"function key", Qt::Key_F1, nullptr},
		{"two-byte character", Qt::Key_unknown, "\xc3\xa9"},
		{"three-byte character", Qt::Key_unknown, "\xe2\x82\xac"},
	};
	for (const Refused& row : refused) {
		SCOPED_TRACE(row.label);
		BPrivate::reset_beep_count();
		if (row.typed != nullptr)
			typeText(keysOf(digits), row.typed);
		else
			QTest::keyClick(keysOf(digits), row.key);
		// One beep per refused character, also for those of two or three bytes.
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_STREQ(digits->Text(), "12-3 4");
	}

	// The editing and cursor keys still edit.
	struct Edit {
		const char* label;
		std::vector<Qt::Key> keys;
		const char* expected;
	};
	// The rows build on each other. "12-3 4" loses its last character, then its first, which
	// leaves "2-3 " with the caret at 0. Right, Right, Left puts the caret at 1, where the 7 makes
	// "27-3 ". The page and arrow keys of the last row leave the text alone.
	const std::vector<Edit> edits = {
		{"Backspace at the end", {Qt::Key_End, Qt::Key_Backspace}, "12-3 "},
		{"Delete at the start", {Qt::Key_Home, Qt::Key_Delete}, "2-3 "},
		{"arrows move the caret", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_7}, "27-3 "},
		{"Page Up and Page Down are kept",
			{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Down}, "27-3 "},
	};
	BPrivate::reset_beep_count();
	digits->Select(0, 0);
	for (const Edit& edit : edits) {
		SCOPED_TRACE(edit.label);
		for (Qt::Key key : edit.keys)
			QTest::keyClick(keysOf(digits), key);
		EXPECT_STREQ(digits->Text(), edit.expected);
	}
	EXPECT_EQ(BPrivate::beep_count(), 0);

	// A plain field takes what digits-only refuses.
	plain->MakeFocus(true);
	// The same full stop, letter and two-byte character that beep in a digits-only field are taken
	// here.
	QTest::keyClicks(keysOf(plain), "a.");
	typeText(keysOf(plain), "\xc3\xa9");
	EXPECT_STREQ(plain->Text(), "a.\xc3\xa9");
	EXPECT_EQ(BPrivate::beep_count(), 0);
}

TEST_F(AlignedTextTest, DigitsOnlyFieldRefusesDrops)
{
	FieldWindow* window = makeWindow();
	AlignedText* digits = addField(window, "site", "5", true);
	AlignedText* plain = addField(window, "plain", "5");
	window->Show();

	BMessage text(B_SIMPLE_DATA);
	text.AddData("text/plain", B_MIME_TYPE, "42", 2);
	BMessage empty(B_SIMPLE_DATA);
	// The refusal does not depend on the contents: a drop of pure digits is turned away like an
	// empty message.
	EXPECT_FALSE(digits->AcceptsDrop(&text));
	EXPECT_FALSE(digits->AcceptsDrop(&empty));
	EXPECT_TRUE(plain->AcceptsDrop(&text));
	EXPECT_TRUE(plain->AcceptsDrop(&empty));

	// A drop through Qt, as another program would make it.
	auto drop = [](AlignedText* field, const QString& dropped) {
		// Lives on the stack, which is enough because sendEvent returns after the event has been
		// handled.
		QMimeData data;
		data.setText(dropped);
		// Qt delivers drops on a text edit to its viewport, not to the edit itself.
		QTextEdit* edit = static_cast<QTextEdit*>(keysOf(field));
		QPoint where(40, 5);
		// A real drag enters the widget before it is dropped, so both events are sent in that
		// order.
		QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(edit->viewport(), &enter);
		QDropEvent dropEvent(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(edit->viewport(), &dropEvent);
		return dropEvent.isAccepted();
	};
	EXPECT_FALSE(drop(digits, QStringLiteral("abc")));
	EXPECT_STREQ(digits->Text(), "5");
	EXPECT_TRUE(drop(plain, QStringLiteral("abc")));
	// Where the text lands depends on the drop point, so the test looks for it anywhere in the
	// field.
	EXPECT_NE(std::string(plain->Text()).find("abc"), std::string::npos);
}

TEST_F(AlignedTextTest, ByteLimitRefusesKeysThatDoNotFitWhole)
{
	FieldWindow* window = makeWindow();
	AlignedText* field = addField(window, "code");
	// The limit belongs to the box and counts bytes, not characters.
	static_cast<EditText*>(field->Parent())->SetMaxBytes(4);
	window->Show();
	field->MakeFocus(true);

	struct Row {
		const char* label;
		const char* start;
		const char* typed;
		const char* expected;
		int32 beeps;
	};
	// With a limit of 4, "AB" and a two-byte character make 4 and fit. "ABC" and the same
	// character make 5, as do "AB" and one of three bytes; those are refused whole with one beep,
	// since half a character would be broken UTF-8.
	const Row rows[] = {
		{"four bytes fit", "", "XXYY", "XXYY", 0},
		{"a fifth byte beeps", "XXYY", "Z", "XXYY", 1},
		{"a two-byte character that fits exactly", "AB", "\xc3\xa9", "AB\xc3\xa9", 0},
		{"a two-byte character that would straddle", "ABC", "\xc3\xa9", "ABC", 1},
		{"a three-byte character that would straddle", "AB", "\xe2\x82\xac", "AB", 1},
		{"a four-byte character on an empty field", "", "\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e", 0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		field->SetText(row.start);
		// Puts the caret at the end without a selection, so typing adds to the text and replaces
		// nothing.
		field->Select(field->TextLength(), field->TextLength());
		BPrivate::reset_beep_count();
		typeText(keysOf(field), row.typed);
		EXPECT_STREQ(field->Text(), row.expected);
		EXPECT_EQ(BPrivate::beep_count(), row.beeps);
	}

	// Deleting makes room again.
	field->SetText("XXYY");
	field->Select(4, 4);
	BPrivate::reset_beep_count();
	QTest::keyClick(keysOf(field), Qt::Key_Backspace);
	QTest::keyClick(keysOf(field), Qt::Key_Q);
	// Backspace brings the text to 3 bytes, so one more fits. The letter is small because no Shift
	// was held.
	EXPECT_STREQ(field->Text(), "XXYq");
	EXPECT_EQ(BPrivate::beep_count(), 0);

	// Typing over a selection counts what remains, not what is replaced.
	field->SetText("ABCD");
	// All 4 bytes are selected, so 0 remain and the three-byte character fits. Counting the old
	// text as well would give 7 and a refusal.
	field->SelectAll();
	BPrivate::reset_beep_count();
	typeText(keysOf(field), "\xe2\x82\xac");
	EXPECT_STREQ(field->Text(), "\xe2\x82\xac");
	EXPECT_EQ(BPrivate::beep_count(), 0);
}

TEST_F(AlignedTextTest, PastesAreCutToTheLimitButNotFiltered)
{
	FieldWindow* window = makeWindow();
	AlignedText* code = addField(window, "code");
	static_cast<EditText*>(code->Parent())->SetMaxBytes(4);
	AlignedText* digits = addField(window, "site", "", true);
	window->Show();

	struct Row {
		const char* label;
		AlignedText* field;
		const char* pasted;
		const char* expected;
	};
	// A paste keeps what fits, where a key is refused whole. "AB" and a three-byte character make
	// 5 bytes, so the cut moves back from 4 to 2 to keep the character in one piece.
	const Row rows[] = {
		{"a long paste is cut to the limit", code, "ABCDEF", "ABCD"},
		{"the cut falls before a character that would straddle", code, "AB\xe2\x82\xac", "AB"},
		{"digits-only does not filter a paste", digits, "abc.", "abc."},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		row.field->MakeFocus(true);
		// Empties the field so that the whole limit is free for the paste.
		row.field->SetText("");
		QApplication::clipboard()->setText(QString::fromUtf8(row.pasted));
		QTest::keyClick(keysOf(row.field), Qt::Key_V, Qt::ControlModifier);
		EXPECT_STREQ(row.field->Text(), row.expected);
	}
}

TEST_F(AlignedTextTest, RegistryLivesFromTheFirstFieldToTheLast)
{
	// Holds when no field of an earlier test is left; the registry is shared by the whole process.
	ASSERT_FALSE(AlignedText::HasTabList());
	BRect frame(0, 0, 100, 18);
	// These fields are in no window, so the test owns them and decides when each one goes.
	auto first = std::make_unique<AlignedText>(frame, "first", frame, false);
	auto second = std::make_unique<AlignedText>(frame, "second", frame, true);
	auto third = std::make_unique<AlignedText>(frame, "third", frame, false);
	ASSERT_TRUE(AlignedText::HasTabList());
	ASSERT_EQ(AlignedText::CountTextFields(), 3);
	EXPECT_EQ(AlignedText::TextFieldAt(0), first.get());
	EXPECT_EQ(AlignedText::TextFieldAt(1), second.get());
	EXPECT_EQ(AlignedText::TextFieldAt(2), third.get());
	// An index past the end gives null.
	EXPECT_EQ(AlignedText::TextFieldAt(3), nullptr);

	// Removing the middle field closes the gap, and the third moves from index 2 to 1.
	second.reset();
	ASSERT_EQ(AlignedText::CountTextFields(), 2);
	EXPECT_EQ(AlignedText::TextFieldAt(0), first.get());
	EXPECT_EQ(AlignedText::TextFieldAt(1), third.get());

	first.reset();
	third.reset();
	EXPECT_FALSE(AlignedText::HasTabList());
	EXPECT_EQ(AlignedText::CountTextFields(), 0);

	// A new field after the last one has gone must start a new registry, not use the old one.
	auto again = std::make_unique<AlignedText>(frame, "again", frame, false);
	EXPECT_TRUE(AlignedText::HasTabList());
	ASSERT_EQ(AlignedText::CountTextFields(), 1);
	EXPECT_EQ(AlignedText::TextFieldAt(0), again.get());
	again.reset();

	// Fields in a window leave the registry with their window.
	FieldWindow* window = makeWindow();
	addField(window, "a");
	addField(window, "b");
	window->Show();
	EXPECT_EQ(AlignedText::CountTextFields(), 2);
	quitWindow(window);
	// The window is gone, so TearDown must not quit it again.
	fWindows.clear();
	EXPECT_FALSE(AlignedText::HasTabList());
}

TEST_F(AlignedTextTest, FieldsOutsideTheWindowAreSkipped)
{
	// A field not yet placed in any window sits between two of the
	// window's fields in the registry.
	FieldWindow* window = makeWindow();
	AlignedText* first = addField(window, "first");
	BRect frame(0, 0, 100, 18);
	// Registered on construction, before it has a window, so it stands between the two fields that
	// Tab has to connect.
	auto loose = std::make_unique<AlignedText>(frame, "loose", frame, false);
	AlignedText* second = addField(window, "second");
	window->Show();

	first->MakeFocus(true);
	tab(first);
	EXPECT_EQ(window->CurrentFocus(), second);
	// Wrapping from the second field leads back to the first without a stop at the loose one.
	tab(second);
	EXPECT_EQ(window->CurrentFocus(), first);
	// Called directly, without a key: going back from the first field wraps to the end of the list
	// and must not choose the loose field either.
	first->GotoPreviousTextField(window);
	EXPECT_EQ(window->CurrentFocus(), second);
	loose.reset();
}

} // namespace
