#include "InterfaceTestSupport.h"

#include <AppDefs.h>
#include <Beep.h>
#include <InterfaceDefs.h>
#include <KitPrivate.h>
#include <TextView.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>

#include <functional>
#include <string>
#include <vector>

namespace {

BRect fieldFrame(0, 0, 200, 20);

// A text view that logs the key bytes it receives and refuses drops on
// request.
class LoggingTextView : public BTextView {
public:
	LoggingTextView() :
		BTextView(fieldFrame, "field", BRect(0, 0, 200, 20), B_FOLLOW_NONE, B_WILL_DRAW)
	{
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		keys.push_back(std::string(bytes, numBytes));
		key_info info;
		get_key_info(&info);
		modifiersSeen.push_back(info.modifiers);
		if (passOn)
			BTextView::KeyDown(bytes, numBytes);
	}

	bool AcceptsDrop(const BMessage* message) override
	{
		dropsOffered++;
		return acceptDrops && BTextView::AcceptsDrop(message);
	}

	std::vector<std::string> keys;
	std::vector<uint32> modifiersSeen;
	bool passOn = true;
	bool acceptDrops = true;
	int32 dropsOffered = 0;
};

class TextViewTest : public testing::Test {
protected:
	void SetUp() override
	{
		fWindow = new RecordingWindow;
		fView = new LoggingTextView;
		fWindow->AddChild(fView);
		fWindow->Show();
		fView->MakeFocus(true);
		fEdit = BPrivate::view_focus_widget(fView);
	}

	void TearDown() override { quitWindow(fWindow); }

	// Drops text on the view as a file manager or another program would.
	bool drop(const QString& text)
	{
		QMimeData data;
		data.setText(text);
		QTextEdit* edit = static_cast<QTextEdit*>(fEdit);
		QPoint where(5, 5);
		QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(edit->viewport(), &enter);
		QDropEvent dropEvent(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
		QApplication::sendEvent(edit->viewport(), &dropEvent);
		return dropEvent.isAccepted();
	}

	RecordingWindow* fWindow = nullptr;
	LoggingTextView* fView = nullptr;
	QWidget* fEdit = nullptr;
};

TEST_F(TextViewTest, OffsetsAreUtf8Bytes)
{
	// a, e-acute (2 bytes), euro (3 bytes), G clef (4 bytes), b.
	const char* text = "a\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"
					   "b";
	fView->SetText(text);
	EXPECT_STREQ(fView->Text(), text);
	EXPECT_EQ(fView->TextLength(), 11);

	struct Row {
		const char* label;
		int32 start;
		int32 finish;
		int32 expectedStart;
		int32 expectedFinish;
	};
	const Row rows[] = {
		{"whole characters", 1, 6, 1, 6},
		{"the four-byte character", 6, 10, 6, 10},
		{"inside characters move to their start", 2, 8, 1, 6},
		{"reversed", 10, 3, 3, 10},
		{"clamped", -5, 100, 0, 11},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fView->Select(row.start, row.finish);
		int32 start = -1;
		int32 finish = -1;
		fView->GetSelection(&start, &finish);
		EXPECT_EQ(start, row.expectedStart);
		EXPECT_EQ(finish, row.expectedFinish);
	}

	fView->Delete(1, 6);
	EXPECT_STREQ(fView->Text(),
		"a\xf0\x9d\x84\x9e"
		"b");
	fView->Insert(5, "\xc3\xbc", 2);
	EXPECT_STREQ(fView->Text(),
		"a\xf0\x9d\x84\x9e\xc3\xbc"
		"b");
	int32 caret = -1;
	fView->GetSelection(&caret, nullptr);
	EXPECT_EQ(caret, 7);
	char buffer[8];
	fView->GetText(1, 4, buffer);
	EXPECT_STREQ(buffer, "\xf0\x9d\x84\x9e");
	EXPECT_EQ(fView->ByteAt(7), 'b');
	EXPECT_EQ(fView->ByteAt(8), '\0');
}

TEST_F(TextViewTest, TextIsCurrentAfterTypingPastingAndCode)
{
	typeText(fEdit, "h\xc3\xa9llo");
	EXPECT_STREQ(fView->Text(), "h\xc3\xa9llo");
	QTest::keyClick(fEdit, Qt::Key_Backspace);
	EXPECT_STREQ(fView->Text(), "h\xc3\xa9ll");
	QTest::keyClick(fEdit, Qt::Key_Home);
	QTest::keyClick(fEdit, Qt::Key_Delete);
	EXPECT_STREQ(fView->Text(), "\xc3\xa9ll");

	QApplication::clipboard()->setText(QStringLiteral("\u00a0x"));
	QTest::keyClick(fEdit, Qt::Key_End);
	QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
	// A no-break space stays one.
	EXPECT_STREQ(fView->Text(), "\xc3\xa9ll\xc2\xa0x");

	// Line ends of every kind come back as they went in.
	const char* lineEnds = "a\rb\r\nc\nd\xe2\x80\xa8"
						   "e\n";
	fView->SetText(lineEnds);
	EXPECT_STREQ(fView->Text(), lineEnds);
	fView->Select(1, 1);
	QTest::keyClick(fEdit, Qt::Key_Return, Qt::ShiftModifier);
	EXPECT_STREQ(fView->Text(),
		"a\n\rb\r\nc\nd\xe2\x80\xa8"
		"e\n");
	fView->Insert(0, "\r", 1);
	EXPECT_EQ(fView->ByteAt(0), '\r');

	fView->SetText("line one\nline two", 12);
	EXPECT_STREQ(fView->Text(), "line one\nlin");
	fView->SetText(nullptr);
	EXPECT_STREQ(fView->Text(), "");
	EXPECT_EQ(fView->TextLength(), 0);
}

TEST_F(TextViewTest, KeyDownReceivesBeOSBytes)
{
	fView->passOn = false;
	struct Row {
		const char* label;
		Qt::Key key;
		Qt::KeyboardModifiers modifiers;
		std::string bytes;
	};
	const Row rows[] = {
		{"tab", Qt::Key_Tab, Qt::NoModifier, "\x09"},
		{"shift tab", Qt::Key_Tab, Qt::ShiftModifier, "\x09"},
		{"back tab", Qt::Key_Backtab, Qt::ShiftModifier, "\x09"},
		{"backspace", Qt::Key_Backspace, Qt::NoModifier, "\x08"},
		{"enter", Qt::Key_Return, Qt::NoModifier, "\x0a"},
		{"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\x0a"},
		{"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
		{"left", Qt::Key_Left, Qt::NoModifier, "\x1c"},
		{"right", Qt::Key_Right, Qt::NoModifier, "\x1d"},
		{"up", Qt::Key_Up, Qt::NoModifier, "\x1e"},
		{"down", Qt::Key_Down, Qt::NoModifier, "\x1f"},
		{"home", Qt::Key_Home, Qt::NoModifier, "\x01"},
		{"end", Qt::Key_End, Qt::NoModifier, "\x04"},
		{"page up", Qt::Key_PageUp, Qt::NoModifier, "\x0b"},
		{"page down", Qt::Key_PageDown, Qt::NoModifier, "\x0c"},
		{"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f"},
		{"insert", Qt::Key_Insert, Qt::NoModifier, "\x05"},
		{"function key", Qt::Key_F5, Qt::NoModifier, "\x10"},
		{"letter", Qt::Key_A, Qt::NoModifier, "a"},
		{"capital", Qt::Key_A, Qt::ShiftModifier, "A"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fView->keys.clear();
		fView->modifiersSeen.clear();
		QString text;
		if (row.key == Qt::Key_A)
			text = row.modifiers & Qt::ShiftModifier ? QStringLiteral("A") : QStringLiteral("a");
		QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, text);
		QApplication::sendEvent(fEdit, &press);
		ASSERT_EQ(fView->keys.size(), 1u);
		EXPECT_EQ(fView->keys[0], row.bytes);
		bool shifted = (row.modifiers & Qt::ShiftModifier) != 0;
		EXPECT_EQ((fView->modifiersSeen[0] & B_SHIFT_KEY) != 0, shifted);
		if (shifted) {
			EXPECT_NE(fView->modifiersSeen[0] & (B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY), 0u);
		}
	}
	// Tab reached KeyDown and nothing else: no focus change, no text.
	EXPECT_EQ(fWindow->CurrentFocus(), fView);
	EXPECT_STREQ(fView->Text(), "");

	// Multi-byte text arrives as its UTF-8 bytes.
	fView->keys.clear();
	typeText(fEdit, "\xc3\xa9");
	ASSERT_EQ(fView->keys.size(), 1u);
	EXPECT_EQ(fView->keys[0], "\xc3\xa9");

	// A shift press followed by Tab: KeyDown sees the shift in the live
	// state.
	fView->keys.clear();
	fView->modifiersSeen.clear();
	QTest::keyClick(fEdit, Qt::Key_Tab, Qt::ShiftModifier);
	ASSERT_EQ(fView->keys.size(), 1u);
	EXPECT_TRUE(fView->modifiersSeen[0] & B_LEFT_SHIFT_KEY);
}

TEST_F(TextViewTest, MaxBytesRefusesTypingWithABeepAndCutsPastes)
{
	fView->SetMaxBytes(4);
	EXPECT_EQ(fView->MaxBytes(), 4);
	BPrivate::reset_beep_count();
	QTest::keyClicks(fEdit, "abcd");
	EXPECT_EQ(BPrivate::beep_count(), 0);
	QTest::keyClicks(fEdit, "e");
	EXPECT_EQ(BPrivate::beep_count(), 1);
	EXPECT_STREQ(fView->Text(), "abcd");

	// Replacing a selection may type within the limit.
	fView->Select(3, 4);
	typeText(fEdit, "\xc3\xa9");
	EXPECT_EQ(BPrivate::beep_count(), 2);
	EXPECT_STREQ(fView->Text(), "abcd");
	fView->Select(2, 4);
	typeText(fEdit, "\xc3\xa9");
	EXPECT_STREQ(fView->Text(), "ab\xc3\xa9");
	EXPECT_EQ(BPrivate::beep_count(), 2);

	// Editing keys still work at the limit.
	QTest::keyClick(fEdit, Qt::Key_Backspace);
	EXPECT_STREQ(fView->Text(), "ab");

	// A paste is cut at a character boundary, with a beep.
	QApplication::clipboard()->setText(QStringLiteral("x\u00e9y"));
	QTest::keyClick(fEdit, Qt::Key_End);
	QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
	EXPECT_STREQ(fView->Text(), "abx");
	EXPECT_EQ(BPrivate::beep_count(), 3);

	// Code is not limited.
	fView->SetText("longer than four");
	EXPECT_STREQ(fView->Text(), "longer than four");
	fView->SetMaxBytes(-1);
	EXPECT_EQ(fView->MaxBytes(), -1);
}

TEST_F(TextViewTest, ARefusedDropChangesNothing)
{
	fView->SetText("keep");
	fView->acceptDrops = false;
	EXPECT_FALSE(drop(QStringLiteral("dropped")));
	EXPECT_GT(fView->dropsOffered, 0);
	EXPECT_STREQ(fView->Text(), "keep");

	fView->acceptDrops = true;
	EXPECT_TRUE(drop(QStringLiteral("+")));
	EXPECT_EQ(std::string(fView->Text()).find('+') != std::string::npos, true);
	EXPECT_EQ(fView->TextLength(), 5);
}

TEST_F(TextViewTest, KeysForABusyWindowWaitForItsTurn)
{
	// While someone holds the window's lock, a handler of it may be running:
	// the key waits and is applied, in order, once the window is free.
	fWindow->Lock();
	typeText(fEdit, "x\xc3\xa9");
	QTest::keyClick(fEdit, Qt::Key_Left);
	typeText(fEdit, "y");
	EXPECT_STREQ(fView->Text(), "");
	EXPECT_TRUE(fView->keys.empty());
	fWindow->Unlock();
	ASSERT_TRUE(BPrivate::run_until([&] { return fView->keys.size() == 4; }));
	EXPECT_STREQ(fView->Text(), "xy\xc3\xa9");
	EXPECT_EQ(fView->keys[1], "\xc3\xa9");
	EXPECT_EQ(fView->keys[2], "\x1c");
}

TEST_F(TextViewTest, ReadOnlyViewsIgnoreTypingAndPassKeysUp)
{
	fView->SetText("fixed");
	fView->MakeEditable(false);
	EXPECT_FALSE(fView->IsEditable());
	QTest::keyClicks(fEdit, "zz");
	QTest::keyClick(fEdit, Qt::Key_Backspace);
	EXPECT_STREQ(fView->Text(), "fixed");
	fView->MakeEditable(true);
	fView->Select(5, 5);
	QTest::keyClicks(fEdit, "!");
	EXPECT_STREQ(fView->Text(), "fixed!");
}

TEST_F(TextViewTest, AlignmentWrapAndTextRect)
{
	fView->SetAlignment(B_ALIGN_RIGHT);
	fView->SetText("12");
	EXPECT_EQ(fView->Alignment(), B_ALIGN_RIGHT);
	QTextEdit* edit = static_cast<QTextEdit*>(fEdit);
	EXPECT_TRUE(edit->document()->begin().blockFormat().alignment() & Qt::AlignRight);
	fView->SetWordWrap(false);
	EXPECT_FALSE(fView->DoesWordWrap());
	EXPECT_EQ(edit->lineWrapMode(), QTextEdit::NoWrap);
	fView->SetTextRect(BRect(4, 4, 196, 16));
	EXPECT_EQ(fView->TextRect(), BRect(4, 4, 196, 16));
	EXPECT_EQ(edit->document()->rootFrame()->frameFormat().leftMargin(), 4);

	// A new text keeps the text rectangle's margins (Qt resets the frame
	// format of a document given new plain text).
	fView->SetText("Germany (DEM) 1.62");
	QTextFrameFormat format = edit->document()->rootFrame()->frameFormat();
	EXPECT_EQ(format.leftMargin(), 4);
	EXPECT_EQ(format.topMargin(), 4);
	EXPECT_EQ(format.rightMargin(), 4);
	EXPECT_EQ(fView->TextRect(), BRect(4, 4, 196, 16));
}

} // namespace

// Every Enter is one line break, wherever the caret is and whatever the
// alignment; Qt on its own swallows an Enter on an empty line whose block
// carries a format, as a word processor ends a list.
TEST_F(TextViewTest, EveryEnterIsOneLineBreak)
{
	struct Row {
		const char* label;
		alignment align;
		const char* before;
		int32 caret;
		int enters;
		const char* expected;
	};
	const Row rows[] = {
		{"two at the end of a new text", B_ALIGN_LEFT, "first", 5, 2, "first\n\nsecond"},
		{"three at the end", B_ALIGN_LEFT, "first", 5, 3, "first\n\n\nsecond"},
		{"two in an empty text", B_ALIGN_LEFT, "", 0, 2, "\n\nsecond"},
		{"two in the middle", B_ALIGN_LEFT, "firstthird", 5, 2, "first\n\nsecondthird"},
		{"two at the end, right-aligned", B_ALIGN_RIGHT, "first", 5, 2, "first\n\nsecond"},
		{"two at the end, centred", B_ALIGN_CENTER, "a\n", 2, 2, "a\n\n\nsecond"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fView->SetAlignment(row.align);
		fView->SetText(row.before);
		fView->Select(row.caret, row.caret);
		for (int i = 0; i < row.enters; i++)
			QTest::keyClick(fEdit, Qt::Key_Return);
		typeText(fEdit, "second");
		EXPECT_STREQ(fView->Text(), row.expected);
		// Undo takes the typing and the breaks back out.
		QTest::keyClick(fEdit, Qt::Key_Z, Qt::ControlModifier);
		EXPECT_STRNE(fView->Text(), row.expected);
	}
}

// The clipboard and the primary selection may hold nothing, or data that is
// not text (nobody owns them, or an image was copied): a paste inserts
// nothing, and beeps when something that is not text was refused.
TEST_F(TextViewTest, PastingDataWithoutTextInsertsNothing)
{
	struct Row {
		const char* label;
		std::function<QMimeData*()> make;
		int32 beeps;
	};
	const std::vector<Row> rows = {
		{"an empty data object", [] { return new QMimeData; }, 0},
		{"an image",
			[] {
				QMimeData* data = new QMimeData;
				data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
				return data;
			},
			1},
		{"rich text without plain text",
			[] {
				QMimeData* data = new QMimeData;
				data->setHtml(QStringLiteral("<b>bold</b>"));
				return data;
			},
			1},
		{"empty text",
			[] {
				QMimeData* data = new QMimeData;
				data->setText(QString());
				return data;
			},
			0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fView->SetText("keep");
		fView->Select(2, 2);
		QApplication::clipboard()->setMimeData(row.make());
		BPrivate::reset_beep_count();
		QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
		EXPECT_STREQ(fView->Text(), "keep");
		EXPECT_EQ(BPrivate::beep_count(), row.beeps);

		// Where the platform has a primary selection, the middle button
		// pastes it the same way.
		QClipboard* clipboard = QApplication::clipboard();
		if (clipboard->supportsSelection()) {
			clipboard->setMimeData(row.make(), QClipboard::Selection);
			QTextEdit* edit = static_cast<QTextEdit*>(fEdit);
			QTest::mouseClick(edit->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
			EXPECT_STREQ(fView->Text(), "keep");
		}
	}
	QApplication::clipboard()->clear();

	// A read-only view takes nothing from the clipboard either.
	fView->MakeEditable(false);
	QApplication::clipboard()->setText(QStringLiteral("text"));
	QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
	EXPECT_STREQ(fView->Text(), "keep");
	QApplication::clipboard()->clear();
}

// Carriage returns and line breaks of pasted text arrive as they were.
TEST_F(TextViewTest, PastedTextKeepsItsLineEnds)
{
	fView->SetText("");
	QApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc\rd"));
	QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
	EXPECT_STREQ(fView->Text(), "a\r\nb\nc\rd");
	QApplication::clipboard()->clear();
}

// A character is taken whole or not at all: with room for three bytes, a
// four-byte character typed or pasted is dropped whole, with a beep.
TEST_F(TextViewTest, ACharacterLongerThanTheRoomLeftIsDroppedWhole)
{
	const char* clef = "\xf0\x9d\x84\x9e";
	struct Row {
		const char* label;
		bool paste;
		const char* text;
		const char* expected;
	};
	const Row rows[] = {
		{"typed", false, clef, "abcde"},
		{"pasted alone", true, clef, "abcde"},
		{"pasted after a letter", true, "x\xf0\x9d\x84\x9e", "abcdex"},
		{"pasted after two letters", true, "xy\xf0\x9d\x84\x9e", "abcdexy"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fView->SetMaxBytes(8);
		fView->SetText("abcde");
		fView->Select(5, 5);
		BPrivate::reset_beep_count();
		if (row.paste) {
			QApplication::clipboard()->setText(QString::fromUtf8(row.text));
			QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
		} else {
			typeText(fEdit, row.text);
		}
		EXPECT_STREQ(fView->Text(), row.expected);
		EXPECT_EQ(BPrivate::beep_count(), 1);
	}
	// With four bytes of room it fits.
	fView->SetText("abcd");
	fView->Select(4, 4);
	typeText(fEdit, clef);
	EXPECT_EQ(std::string(fView->Text()), std::string("abcd") + clef);
	QApplication::clipboard()->clear();
}

namespace {

// Pixels of the view's widget drawn in the colour of a shown selection.
int highlightedPixels(QWidget* edit)
{
	QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
	QImage image = edit->grab().toImage();
	int count = 0;
	for (int y = 0; y < image.height(); y++) {
		for (int x = 0; x < image.width(); x++) {
			if (image.pixelColor(x, y) == highlight)
				count++;
		}
	}
	return count;
}

} // namespace

// Only the view that has the focus shows its selection; a view that lost
// the focus keeps its selection without showing it.
TEST_F(TextViewTest, OnlyTheFocusedViewShowsItsSelection)
{
	BTextView* other = new BTextView(
		BRect(0, 30, 200, 50), "other", BRect(0, 0, 200, 20), B_FOLLOW_NONE, B_WILL_DRAW);
	fWindow->Lock();
	fWindow->AddChild(other);
	fView->SetText("first field");
	other->SetText("second field");
	fView->SelectAll();
	other->SelectAll();
	fWindow->Unlock();
	QWidget* otherEdit = BPrivate::view_focus_widget(other);
	ASSERT_TRUE(QTest::qWaitForWindowActive(BPrivate::window_widget(fWindow)));

	struct Row {
		const char* label;
		BTextView* focus;
	};
	for (const Row& row : {Row{"first", fView}, Row{"second", other}, Row{"first again", fView}}) {
		SCOPED_TRACE(row.label);
		fWindow->Lock();
		row.focus->MakeFocus(true);
		fWindow->Unlock();
		QWidget* focused = BPrivate::view_focus_widget(row.focus);
		QWidget* unfocused = focused == fEdit ? otherEdit : fEdit;
		ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
		EXPECT_GT(highlightedPixels(focused), 0);
		EXPECT_EQ(highlightedPixels(unfocused), 0);
	}
	int32 start = -1;
	int32 finish = -1;
	other->GetSelection(&start, &finish);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(finish, other->TextLength());
}
