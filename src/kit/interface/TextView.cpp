#include "TextView.h"

#include "AppDefs.h"
#include "Beep.h"
#include "Entry.h"
#include "KitPrivate.h"
#include "Message.h"
#include "Utf8.h"
#include "Window.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BPrivate {

// The Qt text edit inside a BTextView: plain text only, no frame, no
// scroll bars of its own (a BScrollView adds them), Tab as a key.
class TextEditWidget : public QTextEdit {
public:
	explicit TextEditWidget(BTextView* owner) :
		fOwner(owner)
	{
		setAcceptRichText(false);
		setFrameStyle(QFrame::NoFrame);
		setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		setTabChangesFocus(false);
		setFocusPolicy(Qt::ClickFocus);
		setAttribute(Qt::WA_InputMethodEnabled, false);
		viewport()->setAttribute(Qt::WA_InputMethodEnabled, false);
		viewport()->installEventFilter(this);
		document()->setDocumentMargin(0);
		connect(document(), &QTextDocument::contentsChanged, this, [this] {
			if (fOwner != nullptr)
				fOwner->textChanged();
		});
	}

	void forget() { fOwner = nullptr; }

	void applyKey(QKeyEvent* event) { QTextEdit::keyPressEvent(event); }

	// Enter always starts a new line ('\n'), whatever modifiers it came
	// with: Qt would make Shift+Enter a line separator character, and would
	// swallow an Enter on an empty line whose block carries a format (our
	// alignment), as a word processor ends a list.
	void insertLineBreak()
	{
		QTextCursor cursor = textCursor();
		cursor.insertBlock();
		setTextCursor(cursor);
		ensureCursorVisible();
	}

	// The view's text as UTF-8: block separators become '\n' again and
	// carriage returns come back; nothing else is changed (a no-break space
	// stays one).
	std::string text() const
	{
		QString raw = document()->toRawText();
		for (QChar& character : raw) {
			if (character == QChar::ParagraphSeparator)
				character = QLatin1Char('\n');
			else if (character == kCarriageReturn)
				character = QLatin1Char('\r');
		}
		return raw.toUtf8().toStdString();
	}

	// Qt would turn a carriage return into a line break and lose it; the
	// document holds a private character in its place.
	static QString toDocument(const char* text, int32 length)
	{
		QString result = QString::fromUtf8(text, length);
		result.replace(QLatin1Char('\r'), kCarriageReturn);
		return result;
	}

	static constexpr QChar kCarriageReturn = QChar(0xe00d);

protected:
	bool focusNextPrevChild(bool) override { return false; }

	// Dragging selected text out of the view runs Qt's drag loop inside a
	// mouse move, and that loop takes the button's release. Qt's auto-scroll
	// timer, started when the pointer left the view, goes on sending moves
	// with the button "held": each started the drag again, even after the
	// drop, so the window took no click any more. Here a move that comes
	// back during the drag, or claims the button after the press has ended,
	// is dropped, and after a drag the view is handed the release it missed.
	void mousePressEvent(QMouseEvent* event) override
	{
		if (event->button() == Qt::LeftButton) {
			fPressed = true;
			fPressPosition = event->position();
		}
		QTextEdit::mousePressEvent(event);
	}

	void mouseReleaseEvent(QMouseEvent* event) override
	{
		if (event->button() == Qt::LeftButton)
			fPressed = false;
		QTextEdit::mouseReleaseEvent(event);
	}

	void mouseMoveEvent(QMouseEvent* event) override
	{
		if (fInMove || ((event->buttons() & Qt::LeftButton) && !fPressed)) {
			event->ignore();
			return;
		}
		fInMove = true;
		fDragStarted = false;
		QPointer<TextEditWidget> alive(this);
		QTextEdit::mouseMoveEvent(event);
		if (!alive)
			return;
		fInMove = false;
		if (fDragStarted) {
			fDragStarted = false;
			fPressed = false;
			// After the move returns: a move that came from the auto-scroll
			// timer restarts the timer once it is back there.
			QMetaObject::invokeMethod(
				this, [this] { releaseAfterDrag(); }, Qt::QueuedConnection);
		}
	}

	bool eventFilter(QObject* watched, QEvent* event) override
	{
		// Qt parents the drag it starts to the viewport; it is the one
		// object, not a widget, that a mouse move adds there.
		if (event->type() == QEvent::ChildAdded && fInMove) {
			QObject* child = static_cast<QChildEvent*>(event)->child();
			if (child != nullptr && !child->isWidgetType())
				fDragStarted = true;
		}
		return QTextEdit::eventFilter(watched, event);
	}

	// Pastes (Ctrl+V, the middle button's primary selection) and drops end
	// here. Only plain text is taken; Qt's own handling is never reached,
	// since it crashes on a data object that holds nothing, which is what
	// an unowned clipboard gives.
	void insertFromMimeData(const QMimeData* source) override
	{
		if (fOwner == nullptr || source == nullptr || !fOwner->IsEditable())
			return;
		if (!source->hasText()) {
			// Something that is not text (an image) is refused.
			if (!source->formats().isEmpty())
				beep();
			return;
		}
		std::string text = fOwner->fitted(source->text().toUtf8().toStdString());
		if (text.empty())
			return;
		QTextCursor cursor = textCursor();
		cursor.insertText(toDocument(text.data(), (int32)text.size()));
		setTextCursor(cursor);
		ensureCursorVisible();
	}

	void dragEnterEvent(QDragEnterEvent* event) override
	{
		if (!accepts(event->mimeData(), event->position())) {
			event->ignore();
			return;
		}
		QTextEdit::dragEnterEvent(event);
	}

	void dragMoveEvent(QDragMoveEvent* event) override
	{
		if (!accepts(event->mimeData(), event->position())) {
			event->ignore();
			return;
		}
		QTextEdit::dragMoveEvent(event);
	}

	void dropEvent(QDropEvent* event) override
	{
		if (!accepts(event->mimeData(), event->position())) {
			event->ignore();
			return;
		}
		QTextEdit::dropEvent(event);
	}

private:
	// Offers the drop to the view as a BMessage.
	bool accepts(const QMimeData* data, QPointF where)
	{
		if (fOwner == nullptr || data == nullptr)
			return false;
		BMessage message(B_SIMPLE_DATA);
		message.SetDropped(true, (float)where.x(), (float)where.y());
		if (data->hasText()) {
			QByteArray text = data->text().toUtf8();
			message.AddData("text/plain", B_MIME_TYPE, text.constData(), text.size());
		}
		for (const QUrl& url : data->urls()) {
			if (!url.isLocalFile())
				continue;
			entry_ref ref;
			if (get_ref_for_path(url.toLocalFile().toUtf8().constData(), &ref) == B_OK)
				message.AddRef("refs", &ref);
		}
		return fOwner->AcceptsDrop(&message);
	}

	// The release the drag took, where the press was; it ends the press in
	// Qt's text control and stops the auto-scroll timer.
	void releaseAfterDrag()
	{
		if (fPressed)
			return;
		QPointF where = fPressPosition;
		QMouseEvent release(QEvent::MouseButtonRelease, where, viewport()->mapToGlobal(where),
			Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
		QTextEdit::mouseReleaseEvent(&release);
	}

	BTextView* fOwner;
	bool fPressed = false;
	bool fInMove = false;
	bool fDragStarted = false;
	QPointF fPressPosition;
};

} // namespace BPrivate

namespace {

bool isNavigationKey(uint8 byte)
{
	switch (byte) {
		case B_LEFT_ARROW:
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
		case B_DOWN_ARROW:
		case B_HOME:
		case B_END:
		case B_PAGE_UP:
		case B_PAGE_DOWN:
			return true;
		default:
			return false;
	}
}

// The start of the character that holds offset, which may lie outside the
// text (then its nearer end).
int32 characterStart(const std::string& text, int32 offset)
{
	size_t clamped = (size_t)std::clamp<int32>(offset, 0, (int32)text.size());
	return (int32)Utf8CharacterStart(text.data(), text.size(), clamped);
}

} // namespace

BTextView::BTextView(
	BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags),
	fEdit(nullptr)
{
	init(textRect, nullptr, nullptr);
}

BTextView::BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
	const rgb_color* initialColor, uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags),
	fEdit(nullptr)
{
	init(textRect, initialFont, initialColor);
}

void BTextView::init(BRect textRect, const BFont* font, const rgb_color* color)
{
	fTextRect = textRect;
	fWordWrap = true;
	fAlignment = B_ALIGN_LEFT;
	fMaxBytes = -1;
	fEditable = true;
	fSelectable = true;
	fTextColor = color != nullptr ? *color : make_color(0, 0, 0);

	fEdit = new BPrivate::TextEditWidget(this);
	BPrivate::set_view_content(this, fEdit);
	Data()->layout = [this](int, int) { applyTextRect(); };
	if (font != nullptr)
		BView::SetFont(font);
	SetViewColor(make_color(255, 255, 255));
	applyTextColor();
	fEdit->setLineWrapMode(QTextEdit::WidgetWidth);
	applyTextRect();
}

BTextView::~BTextView()
{
	fEdit->forget();
	QObject::disconnect(fEdit->document(), nullptr, fEdit, nullptr);
	Data()->layout = nullptr;
}

void BTextView::textChanged()
{
	std::string text = fEdit->text();
	// Qt also reports changes of format alone.
	if (text == fText)
		return;
	fText = std::move(text);
	if (fModificationMessage != nullptr && Window() != nullptr)
		Window()->PostMessage(fModificationMessage.get());
}

void BTextView::SetModificationMessage(BMessage* message)
{
	fModificationMessage.reset(message);
}

void BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == nullptr || numBytes <= 0)
		return;
	uint8 first = (uint8)bytes[0];
	if (!fEditable) {
		if (fSelectable && isNavigationKey(first))
			applyKey(bytes, numBytes);
		else
			BView::KeyDown(bytes, numBytes);
		return;
	}
	switch (first) {
		case B_ESCAPE:
		case B_INSERT:
		case B_FUNCTION_KEY:
			// No meaning in a text view.
			return;
		default:
			break;
	}
	bool inserts = (first >= 0x20 && first != B_DELETE) || first == B_ENTER || first == B_TAB;
	if (inserts && !fits(numBytes)) {
		beep();
		return;
	}
	applyKey(bytes, numBytes);
}

void BTextView::applyKey(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ENTER) {
		fEdit->insertLineBreak();
		return;
	}
	QKeyEvent* event = BPrivate::current_key_event(bytes, numBytes);
	if (event != nullptr) {
		fEdit->applyKey(event);
		return;
	}
	std::unique_ptr<QKeyEvent> made = BPrivate::make_key_event(bytes, numBytes);
	fEdit->applyKey(made.get());
}

bool BTextView::fits(int32 insertedBytes) const
{
	if (fMaxBytes < 0)
		return true;
	int32 start, finish;
	GetSelection(&start, &finish);
	return TextLength() - (finish - start) + insertedBytes <= fMaxBytes;
}

std::string BTextView::fitted(const std::string& text) const
{
	if (fMaxBytes < 0)
		return text;
	int32 start, finish;
	GetSelection(&start, &finish);
	int32 room = std::max(0, fMaxBytes - (TextLength() - (finish - start)));
	if ((int32)text.size() <= room)
		return text;
	beep();
	return text.substr(0, Utf8FitLength(text.data(), text.size(), (size_t)room));
}

bool BTextView::AcceptsDrop(const BMessage* message)
{
	return fEditable && message != nullptr && message->HasData("text/plain", B_MIME_TYPE);
}

void BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
}

void BTextView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
}

void BTextView::SetViewColor(rgb_color color)
{
	BView::SetViewColor(color);
	if (fEdit == nullptr)
		return;
	QPalette palette = fEdit->palette();
	palette.setColor(QPalette::Base, BPrivate::to_qcolor(color));
	fEdit->setPalette(palette);
}

void BTextView::applyTextColor()
{
	QPalette palette = fEdit->palette();
	QColor text = BPrivate::to_qcolor(fTextColor);
	palette.setColor(QPalette::Text, text);
	// Qt draws the selection of a view without the focus in the inactive
	// colours: there it is kept but not shown, so that only the view that
	// has the focus shows one.
	palette.setBrush(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
	palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
	fEdit->setPalette(palette);
}

void BTextView::SetText(const char* text)
{
	SetText(text, text != nullptr ? (int32)strlen(text) : 0);
}

void BTextView::SetText(const char* text, int32 length)
{
	if (text == nullptr || length < 0)
		length = 0;
	fEdit->setPlainText(BPrivate::TextEditWidget::toDocument(text != nullptr ? text : "", length));
	fText = fEdit->text();
	// New plain text resets the document's frame, margins included.
	applyTextRect();
	applyAlignment();
}

void BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == nullptr)
		return;
	int32 size = TextLength();
	offset = std::clamp(offset, 0, size);
	length = std::clamp(length, 0, size - offset);
	memcpy(buffer, fText.data() + offset, length);
	buffer[length] = '\0';
}

char BTextView::ByteAt(int32 offset) const
{
	if (offset < 0 || offset >= TextLength())
		return '\0';
	return fText[offset];
}

void BTextView::Insert(const char* text)
{
	Insert(text, text != nullptr ? (int32)strlen(text) : 0);
}

void BTextView::Insert(const char* text, int32 length)
{
	int32 start, finish;
	GetSelection(&start, &finish);
	Insert(start, text, length);
}

void BTextView::Insert(int32 offset, const char* text, int32 length)
{
	if (text == nullptr || length <= 0)
		return;
	offset = characterStart(fText, offset);
	QTextCursor cursor(fEdit->document());
	cursor.setPosition(BPrivate::utf8_offset_to_position(fText, offset));
	cursor.insertText(BPrivate::TextEditWidget::toDocument(text, length));
	fEdit->setTextCursor(cursor);
	fText = fEdit->text();
	applyAlignment();
}

void BTextView::Delete()
{
	int32 start, finish;
	GetSelection(&start, &finish);
	Delete(start, finish);
}

void BTextView::Delete(int32 start, int32 finish)
{
	int32 size = TextLength();
	start = characterStart(fText, std::clamp(start, 0, size));
	finish = characterStart(fText, std::clamp(finish, 0, size));
	if (start > finish)
		std::swap(start, finish);
	if (start == finish)
		return;
	QTextCursor cursor(fEdit->document());
	cursor.setPosition(BPrivate::utf8_offset_to_position(fText, start));
	cursor.setPosition(BPrivate::utf8_offset_to_position(fText, finish), QTextCursor::KeepAnchor);
	cursor.removeSelectedText();
	fEdit->setTextCursor(cursor);
	fText = fEdit->text();
}

void BTextView::Select(int32 start, int32 finish)
{
	int32 size = TextLength();
	start = characterStart(fText, std::clamp(start, 0, size));
	finish = characterStart(fText, std::clamp(finish, 0, size));
	if (start > finish)
		std::swap(start, finish);
	QTextCursor cursor(fEdit->document());
	cursor.setPosition(BPrivate::utf8_offset_to_position(fText, start));
	cursor.setPosition(BPrivate::utf8_offset_to_position(fText, finish), QTextCursor::KeepAnchor);
	fEdit->setTextCursor(cursor);
}

void BTextView::GetSelection(int32* start, int32* finish) const
{
	QTextCursor cursor = fEdit->textCursor();
	if (start != nullptr)
		*start = BPrivate::position_to_utf8_offset(fText, cursor.selectionStart());
	if (finish != nullptr)
		*finish = BPrivate::position_to_utf8_offset(fText, cursor.selectionEnd());
}

void BTextView::SelectAll()
{
	Select(0, TextLength());
}

void BTextView::ScrollToSelection()
{
	fEdit->ensureCursorVisible();
}

void BTextView::SetWordWrap(bool wrap)
{
	fWordWrap = wrap;
	fEdit->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
	applyTextRect();
}

void BTextView::SetAlignment(alignment flag)
{
	fAlignment = flag;
	applyAlignment();
}

void BTextView::applyAlignment()
{
	Qt::Alignment qtAlignment = Qt::AlignLeft;
	if (fAlignment == B_ALIGN_RIGHT)
		qtAlignment = Qt::AlignRight;
	else if (fAlignment == B_ALIGN_CENTER)
		qtAlignment = Qt::AlignHCenter;
	QTextOption option = fEdit->document()->defaultTextOption();
	option.setAlignment(qtAlignment);
	fEdit->document()->setDefaultTextOption(option);
	QTextCursor cursor(fEdit->document());
	cursor.select(QTextCursor::Document);
	QTextBlockFormat format;
	format.setAlignment(qtAlignment);
	// Formatting is not an edit the user could undo.
	bool undo = fEdit->document()->isUndoRedoEnabled();
	fEdit->document()->setUndoRedoEnabled(false);
	cursor.mergeBlockFormat(format);
	fEdit->document()->setUndoRedoEnabled(undo);
}

void BTextView::SetMaxBytes(int32 max)
{
	fMaxBytes = max < 0 ? -1 : max;
}

void BTextView::MakeEditable(bool editable)
{
	fEditable = editable;
	MakeSelectable(fSelectable);
}

void BTextView::MakeSelectable(bool selectable)
{
	fSelectable = selectable;
	Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
	if (fEditable)
		flags = Qt::TextEditorInteraction;
	else if (fSelectable)
		flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
	fEdit->setTextInteractionFlags(flags);
	fEdit->setFocusPolicy(fEditable || fSelectable ? Qt::ClickFocus : Qt::NoFocus);
}

void BTextView::SetTextRect(BRect rect)
{
	fTextRect = rect;
	applyTextRect();
}

void BTextView::applyTextRect()
{
	if (fEdit == nullptr)
		return;
	// The text rectangle is kept in the view's coordinates: its left and
	// top are the margins, its width the wrapping width.
	BRect bounds = Bounds();
	QTextFrame* root = fEdit->document()->rootFrame();
	QTextFrameFormat format = root->frameFormat();
	format.setLeftMargin(std::max(0.0f, fTextRect.left));
	format.setTopMargin(std::max(0.0f, fTextRect.top));
	format.setRightMargin(std::max(0.0f, bounds.right - fTextRect.right));
	format.setBottomMargin(0);
	bool undo = fEdit->document()->isUndoRedoEnabled();
	fEdit->document()->setUndoRedoEnabled(false);
	root->setFrameFormat(format);
	fEdit->document()->setUndoRedoEnabled(undo);
	// Qt sets the width itself once the widget is shown; until then the
	// lines would be laid out unwrapped.
	fEdit->document()->setTextWidth(fWordWrap ? bounds.Width() + 1 : -1);
}

void BTextView::SetFontAndColor(const BFont* font, uint32 mask, const rgb_color* color)
{
	if (font != nullptr)
		SetFont(font, mask);
	if (color != nullptr) {
		fTextColor = *color;
		applyTextColor();
	}
}

void BTextView::GetFontAndColor(BFont* font, uint32* sameProperties, rgb_color* color) const
{
	GetFont(font);
	if (sameProperties != nullptr)
		*sameProperties = B_FONT_ALL;
	if (color != nullptr)
		*color = fTextColor;
}

void BTextView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
}

int32 BTextView::CountLines() const
{
	int32 lines = 0;
	QTextDocument* document = fEdit->document();
	// Lays the text out if that has not happened yet.
	document->documentLayout()->documentSize();
	for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
		lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
	return lines;
}
