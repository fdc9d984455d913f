#ifndef TEXT_VIEW_H
#define TEXT_VIEW_H

#include "View.h"

#include <memory>
#include <string>

class BMessage;

namespace BPrivate {
class TextEditWidget;
}

// Editable, selectable text. Every offset and length is a count of bytes
// of the UTF-8 text; offsets inside a character are moved to its start.
// Text() is current after typing, pasting, dropping and every call. Only
// plain text is taken from a paste or drop. The selection shows only while
// the view has the focus; it is kept meanwhile.
//
// Keys reach KeyDown (which subclasses may override); the base applies the
// key as normal editing. Text typed, pasted or dropped beyond MaxBytes()
// is refused with a beep (a paste or drop is cut to what fits, at a
// character boundary, and beeps). A drop is offered to AcceptsDrop first;
// a refused drop changes nothing.
class BTextView : public BView {
public:
	// textRect: where the text goes, in the view's coordinates; its width
	// is the wrapping width.
	BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags);
	// initialFont and initialColor may be null (plain font, black).
	BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
		const rgb_color* initialColor, uint32 resizingMode, uint32 flags);
	virtual ~BTextView();

	virtual void KeyDown(const char* bytes, int32 numBytes);
	// True to take the dropped message (text in "text/plain" data, files
	// in "refs"). The base accepts text while the view is editable.
	virtual bool AcceptsDrop(const BMessage* message);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float width, float height);
	virtual void SetViewColor(rgb_color color);
	using BView::SetViewColor;

	// Null is taken as "". length: at most that many bytes of text.
	void SetText(const char* text);
	void SetText(const char* text, int32 length);
	// Never null.
	const char* Text() const { return fText.c_str(); }
	int32 TextLength() const { return (int32)fText.size(); }
	// Copies up to length bytes from offset into buffer and NUL-terminates
	// it (buffer holds length + 1 bytes).
	void GetText(int32 offset, int32 length, char* buffer) const;
	// The byte at offset, 0 outside the text.
	char ByteAt(int32 offset) const;

	// Inserts at the start of the selection (or at offset), then puts the
	// caret after the inserted text. Not limited by MaxBytes.
	void Insert(const char* text);
	void Insert(const char* text, int32 length);
	void Insert(int32 offset, const char* text, int32 length);
	// Deletes the selection, or the bytes from start to finish.
	void Delete();
	void Delete(int32 start, int32 finish);

	// Offsets are clamped to the text; start > finish are swapped.
	void Select(int32 start, int32 finish);
	void GetSelection(int32* start, int32* finish) const;
	void SelectAll();
	void ScrollToSelection();

	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const { return fWordWrap; }
	void SetAlignment(alignment flag);
	alignment Alignment() const { return fAlignment; }
	// Limits what the user types, pastes or drops; text set by code is
	// not cut. Negative: no limit.
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const { return fMaxBytes; }
	void MakeEditable(bool editable = true);
	bool IsEditable() const { return fEditable; }
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const { return fSelectable; }
	void SetTextRect(BRect rect);
	BRect TextRect() const { return fTextRect; }
	// Applies to the whole text: the font's properties named by mask and,
	// when color is not null, the colour.
	void SetFontAndColor(
		const BFont* font, uint32 mask = B_FONT_ALL, const rgb_color* color = nullptr);
	void GetFontAndColor(BFont* font, uint32* sameProperties, rgb_color* color = nullptr) const;
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

	// Posts a copy of message to the view's window whenever the text
	// changes, by the user or by code; null posts nothing. The view owns
	// message.
	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const { return fModificationMessage.get(); }

	int32 CountLines() const;

private:
	friend class BPrivate::TextEditWidget;

	void init(BRect textRect, const BFont* font, const rgb_color* color);
	void textChanged();
	void applyTextRect();
	void applyAlignment();
	void applyTextColor();
	void applyKey(const char* bytes, int32 numBytes);
	// Whether inserting bytes (replacing the selection) stays within
	// MaxBytes.
	bool fits(int32 insertedBytes) const;
	// Cuts text so that it fits in place of the selection; beeps when cut.
	std::string fitted(const std::string& text) const;

	BPrivate::TextEditWidget* fEdit;
	std::string fText;
	BRect fTextRect;
	bool fWordWrap;
	alignment fAlignment;
	int32 fMaxBytes;
	bool fEditable;
	bool fSelectable;
	rgb_color fTextColor;
	std::unique_ptr<BMessage> fModificationMessage;
};

#endif // TEXT_VIEW_H
