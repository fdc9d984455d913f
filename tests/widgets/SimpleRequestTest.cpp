/*
 * Drives the modal request dialog the way a user would and checks where it opens, how it is laid
 * out, what Go returns and what ends up in the caller's buffer. A typical test fills the buffer
 * with guard bytes, builds a dialog on it and passes an answer to run, which plays it once Go is
 * waiting. Afterwards the result, the text and the untouched rest of the buffer are compared.
 * Dialogs that run are gone when Go returns; those only inspected are quit by the test itself.
 */
#include "WidgetsTestSupport.h"

#include <AlignedText.h>
#include <AppDefs.h>
#include <Beep.h>
#include <Button.h>
#include <EditText.h>
#include <Message.h>
#include <Screen.h>
#include <SimpleRequest.h>
#include <StringView.h>

#include <QClipboard>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Room behind the largest size given to a dialog, 128, so that a write past the end lands in
// fBuffer and shows up. The guard byte must not occur in the texts used here, or an overrun could
// go unnoticed.
const size_t kGuard = 16;
const char kGuardByte = '~';

class SimpleRequestTest : public WidgetsTest {
protected:
	void SetUp() override
	{
		WidgetsTest::SetUp();
		memset(fBuffer, kGuardByte, sizeof(fBuffer));
	}

	void TearDown() override
	{
		for (BWindow* window : fWindows)
			quitWindow(window);
		WidgetsTest::TearDown();
	}

	FieldWindow* makeParent(BRect frame)
	{
		FieldWindow* window = new FieldWindow(frame, "parent");
		fWindows.push_back(window);
		return window;
	}

	// Runs the dialog: answer runs once Go has shown it, and must close it.
	static bool run(SimpleRequest* dialog, std::function<void(SimpleRequest*)> answer)
	{
		// The timer has to be queued before Go, which does not return until the dialog closes. It
		// holds its own copy of the answer. The dialog pointer must not be used after run.
		QTimer::singleShot(0, [dialog, answer] { answer(dialog); });
		return dialog->Go();
	}

	static AlignedText* fieldOf(SimpleRequest* dialog)
	{
		// Looking up "text" yields the inner field, not the EditText around it. The result is null
		// if the view found is of another type.
		return dynamic_cast<AlignedText*>(dialog->FindView("text"));
	}

	static BButton* buttonOf(SimpleRequest* dialog, const char* label)
	{
		// Buttons sit on the background view, the window's first child, and are told apart by
		// label alone. Without a match the result is null, which callers have to rule out before
		// use.
		BView* background = dialog->ChildAt(0);
		for (int32 i = 0; background != nullptr && i < background->CountChildren(); i++) {
			BButton* button = dynamic_cast<BButton*>(background->ChildAt(i));
			if (button != nullptr && strcmp(button->Label(), label) == 0)
				return button;
		}
		return nullptr;
	}

	// Nothing past the first size bytes of the buffer was written.
	bool guardIntact(size_t size) const
	{
		// For a size of 8 this covers bytes 8 to 143, the whole array of 144 and not just the 16
		// guard bytes.
		for (size_t i = size; i < sizeof(fBuffer); i++) {
			if (fBuffer[i] != kGuardByte)
				return false;
		}
		return true;
	}

	// Parents and other helper windows, quit in TearDown. Dialogs stay out of this list, since one
	// that has run no longer exists and would be quit twice.
	std::vector<BWindow*> fWindows;
	char fBuffer[128 + kGuard];
};

TEST_F(SimpleRequestTest, PlacedOverItsParentOrOnTheScreen)
{
	struct Row {
		const char* label;
		BRect parentFrame; // invalid: no parent
		bool overParent;
	};
	// The parent is used only if the dialog's 240 by 80 fits in it, equality included: 300 to 540
	// is a width of 240 and passes, 300 to 539 is 239 and falls back to the screen.
	const Row rows[] = {
		{"a large parent", BRect(100, 80, 450, 408), true},
		{"exactly the dialog's size", BRect(300, 200, 540, 280), true},
		{"one pixel too narrow", BRect(300, 200, 539, 280), false},
		{"one pixel too low", BRect(300, 200, 540, 279), false},
		{"a tiny parent", BRect(10, 10, 60, 40), false},
		{"no parent", BRect(), false},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		FieldWindow* parent = row.parentFrame.IsValid() ? makeParent(row.parentFrame) : nullptr;
		BRect expected(0, 0, 240, 80);
		// Over a parent a third of the spare height goes above the dialog; on the screen it is
		// half. Horizontally both are centred.
		if (row.overParent) {
			float width = row.parentFrame.Width();
			float height = row.parentFrame.Height();
			expected.OffsetBy(row.parentFrame.left + (width - 240) * 0.5f,
				row.parentFrame.top + (height - 80) / 3);
		} else {
			BScreen screen(parent);
			ASSERT_TRUE(screen.IsValid());
			BRect frame = screen.Frame();
			expected.OffsetBy(frame.left + (frame.Width() - 240) * 0.5f,
				frame.top + (frame.Height() - 80) * 0.5f);
		}
		// The calculation is checked by itself and then again on a real dialog, to prove that the
		// constructor uses it.
		EXPECT_EQ(SimpleRequest::findWindowLocation(parent), expected);

		SimpleRequest* dialog = new SimpleRequest(parent, "Name:", "x", fBuffer, 128);
		EXPECT_EQ(dialog->Frame(), expected);
		EXPECT_EQ(dialog->Bounds(), BRect(0, 0, 240, 80));
		// This dialog never went through Go, so nothing else would end it.
		quitWindow(dialog);
	}
	// (350 - 240) / 2 and (328 - 80) / 3 below the parent's corner.
	FieldWindow* parent = makeParent(BRect(100, 80, 450, 408));
	BRect frame = SimpleRequest::findWindowLocation(parent);
	EXPECT_FLOAT_EQ(frame.left, 155);
	EXPECT_FLOAT_EQ(frame.top, 80 + 248.0f / 3);
}

TEST_F(SimpleRequestTest, LayoutOfTheDialog)
{
	SimpleRequest* dialog =
		new SimpleRequest(nullptr, "New product name:", "Cool App", fBuffer, 128, 31);
	EXPECT_STREQ(dialog->Title(), "Request");
	EXPECT_EQ(dialog->Type(), B_MODAL_WINDOW);
	EXPECT_EQ(dialog->Flags(), (uint32)(B_NOT_MOVABLE | B_NOT_RESIZABLE));
	EXPECT_TRUE(dialog->IsHidden()) << "built, not shown";

	ASSERT_EQ(dialog->CountChildren(), 1);
	BView* background = dialog->ChildAt(0);
	EXPECT_EQ(background->Frame(), BRect(0, 0, 240, 80));
	EXPECT_EQ(background->ViewColor(), make_color(238, 238, 238, 0));
	ASSERT_EQ(background->CountChildren(), 4);

	BStringView* label = dynamic_cast<BStringView*>(background->ChildAt(0));
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->Frame(), BRect(10, 4, 230, 21));
	EXPECT_STREQ(label->Text(), "New product name:");
	EXPECT_EQ(label->ViewColor(), background->ViewColor());

	EditText* box = dynamic_cast<EditText*>(background->ChildAt(1));
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->Frame(), BRect(10, 22, 230, 39));
	AlignedText* field = fieldOf(dialog);
	EXPECT_EQ(field, box->TextView());
	EXPECT_STREQ(field->Text(), "Cool App");
	// The explicit limit of 31 wins over the 127 bytes that the buffer could take beside its NUL.
	EXPECT_EQ(field->MaxBytes(), 31);
	EXPECT_EQ(dialog->CurrentFocus(), field);
	int32 start, finish;
	field->GetSelection(&start, &finish);
	// All 8 bytes of the default are selected, which is what lets the first key typed replace it.
	EXPECT_EQ(start, 0);
	EXPECT_EQ(finish, 8);

	BButton* ok = buttonOf(dialog, "OK");
	BButton* cancel = buttonOf(dialog, "Cancel");
	ASSERT_NE(ok, nullptr);
	ASSERT_NE(cancel, nullptr);
	EXPECT_EQ(ok->Frame(), BRect(175, 48, 230, 70));
	EXPECT_EQ(cancel->Frame(), BRect(111, 48, 166, 70));
	EXPECT_EQ(dialog->DefaultButton(), ok);
	quitWindow(dialog);
}

TEST_F(SimpleRequestTest, AnswersAndWhatTheBufferHolds)
{
	using Answer = std::function<void(SimpleRequest*)>;
	struct Row {
		const char* label;
		Answer answer;
		bool expected;
		const char* text;
	};
	const Row rows[] = {
		{"Enter keeps the default",
			[](SimpleRequest* dialog) { QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return); },
			true, "Cool App"},
		{"typing replaces the selected default, Enter confirms",
			[](SimpleRequest* dialog) {
				QTest::keyClicks(keysOf(fieldOf(dialog)), "Tool");
				QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Enter);
			},
			true, "Tool"},
		{"OK with an empty field",
			[](SimpleRequest* dialog) {
				// One Backspace is enough to empty the field because the whole default is
				// selected.
				QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Backspace);
				QTest::mouseClick(keysOf(buttonOf(dialog, "OK")), Qt::LeftButton);
			},
			true, ""},
		{"Cancel still writes the buffer",
			[](SimpleRequest* dialog) {
				QTest::keyClicks(keysOf(fieldOf(dialog)), "Tool");
				QTest::mouseClick(keysOf(buttonOf(dialog, "Cancel")), Qt::LeftButton);
			},
			false, "Tool"},
		{"pasting from an empty clipboard changes nothing",
			[](SimpleRequest* dialog) {
				pasteNothing(keysOf(fieldOf(dialog)));
				QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return);
			},
			true, "Cool App"},
		{"a quit request without a source counts as Cancel",
			[](SimpleRequest* dialog) { dialog->PostMessage(B_QUIT_REQUESTED); }, false,
			"Cool App"},
		{"a quit request from another source counts as Cancel",
			[](SimpleRequest* dialog) {
				// Having a "source" pointer is not enough to count as OK; here it names the text
				// field instead of the button.
				BMessage quit(B_QUIT_REQUESTED);
				quit.AddPointer("source", fieldOf(dialog));
				dialog->PostMessage(&quit);
			},
			false, "Cool App"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		// Refilled for each row, so that text left by the row before can neither satisfy the
		// comparison nor disturb the guard check.
		memset(fBuffer, kGuardByte, sizeof(fBuffer));
		SimpleRequest* dialog =
			new SimpleRequest(nullptr, "New product name:", "Cool App", fBuffer, 128);
		EXPECT_EQ(run(dialog, row.answer), row.expected);
		EXPECT_STREQ(fBuffer, row.text);
		EXPECT_TRUE(guardIntact(128));
	}
	EXPECT_EQ(AlignedText::CountTextFields(), 0) << "every dialog is gone";
}

TEST_F(SimpleRequestTest, AClosedDialogNeverLendsAnEarlierOk)
{
	// The first dialog must really end with OK. Only then does false from the second one show that
	// the answer belongs to each dialog and is not carried over.
	SimpleRequest* confirmed = new SimpleRequest(nullptr, "Name:", "a", fBuffer, 128);
	EXPECT_TRUE(run(confirmed,
		[](SimpleRequest* dialog) { QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return); }));
	// Ended by its owner without being asked: no answer at all.
	SimpleRequest* ended = new SimpleRequest(nullptr, "Name:", "b", fBuffer, 128);
	EXPECT_FALSE(run(ended, [](SimpleRequest* dialog) {
		// Quit must be called with the window locked. It closes the dialog directly, without the
		// quit request that the other answers send or cause.
		if (dialog->Lock())
			dialog->Quit();
	}));
}

TEST_F(SimpleRequestTest, OtherWindowsRunWhileTheDialogIsUp)
{
	struct Counter : public FieldWindow {
		void MessageReceived(BMessage* message) override
		{
			if (message->what == 'ping')
				pings++;
			else
				FieldWindow::MessageReceived(message);
		}
		int pings = 0;
	};
	Counter* other = new Counter;
	// Listed so that TearDown quits it, as it was not built by makeParent.
	fWindows.push_back(other);
	other->Show();

	bool servedMeanwhile = false;
	SimpleRequest* dialog = new SimpleRequest(other, "Name:", "Cool App", fBuffer, 128);
	EXPECT_TRUE(run(dialog, [&](SimpleRequest* shown) {
		// The ping goes to the dialog's own parent while Go is still waiting. The result is taken
		// before Return is pressed, so a ping served only after the dialog closed would not count.
		other->PostMessage('ping');
		servedMeanwhile = BPrivate::run_until([&] { return other->pings == 1; });
		QTest::keyClick(keysOf(fieldOf(shown)), Qt::Key_Return);
	}));
	EXPECT_TRUE(servedMeanwhile);
}

// The text may take the buffer size less one byte for the NUL, or maxText if that is given and
// smaller. Characters are kept whole: with 8 bytes, "abcdef" leaves one byte free, so a three-byte
// character is refused entirely and beeps once.
TEST_F(SimpleRequestTest, NeverWritesPastTheBuffer)
{
	using Answer = std::function<void(SimpleRequest*)>;
	auto typing = [](const char* text) -> Answer {
		// Only the pointer is captured, not the characters. That works because the rows pass
		// string literals, which outlive the dialog.
		return [text](SimpleRequest* dialog) {
			typeText(keysOf(fieldOf(dialog)), text);
			QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return);
		};
	};
	auto settingText = [](const char* text) -> Answer {
		return [text](SimpleRequest* dialog) {
			// Setting text from code gets past the limit that applies to keys, so the cut happens
			// when the text is copied out. With 12 bytes, ten digits and a two-byte character need
			// 12 without the NUL; the last character is dropped and nothing beeps.
			fieldOf(dialog)->SetText(text);
			QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return);
		};
	};
	auto pasting = [](const char* text) -> Answer {
		return [text](SimpleRequest* dialog) {
			QApplication::clipboard()->setText(QString::fromUtf8(text));
			// Goes through the real clipboard and the keyboard shortcut, so the field's own paste
			// handling is tested. A paste that is cut beeps once, however many characters are
			// lost, whereas typing beeps for each refused key.
			QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_V, Qt::ControlModifier);
			QTest::keyClick(keysOf(fieldOf(dialog)), Qt::Key_Return);
		};
	};
	struct Row {
		const char* label;
		// The size told to the dialog, not the real size of fBuffer, so that an overrun hits guard
		// bytes instead of foreign memory.
		size_t size;
		int32 maxText;
		const char* defaultText;
		Answer answer;
		const char* expected;
		int32 beeps;
	};
	const Row rows[] = {
		{"keys past an 8-byte buffer beep", 8, -1, "", typing("abcdefghij"), "abcdefg", 3},
		{"a character that would straddle the buffer's end", 8, -1, "",
			typing("abcdef\xe2\x82\xac"), "abcdef", 1},
		{"a smaller text limit", 128, 31, "", typing("0123456789012345678901234567890123456789"),
			"0123456789012345678901234567890", 9},
		{"a long default is cut at a character boundary", 8, -1, "ab\xe2\x82\xac\xe2\x82\xac",
			typing(""), "ab\xe2\x82\xac", 0},
		{"a paste is cut", 8, -1, "", pasting("0123456789"), "0123456", 1},
		{"text set by code is cut when copied", 12, -1, "", settingText("0123456789\xc3\xa9"),
			"0123456789", 0},
		{"a one-byte buffer holds only the NUL", 1, -1, "Cool App", typing("x"), "", 1},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		memset(fBuffer, kGuardByte, sizeof(fBuffer));
		SimpleRequest* dialog =
			new SimpleRequest(nullptr, "Name:", row.defaultText, fBuffer, row.size, row.maxText);
		// Reset after the constructor, so only beeps made while the dialog runs are counted.
		BPrivate::reset_beep_count();
		EXPECT_TRUE(run(dialog, row.answer));
		EXPECT_EQ(BPrivate::beep_count(), row.beeps);
		EXPECT_STREQ(fBuffer, row.expected);
		EXPECT_TRUE(guardIntact(row.size));
	}

	// No buffer at all: nothing is written, the answer still counts.
	SimpleRequest* dialog = new SimpleRequest(nullptr, "Name:", "x", nullptr, 0);
	EXPECT_TRUE(run(dialog, typing("")));
}

} // namespace
