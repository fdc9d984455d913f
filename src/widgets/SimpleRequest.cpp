#include "SimpleRequest.h"

#include "AlignedText.h"
#include "EditText.h"

#include <AppDefs.h>
#include <Button.h>
#include <Font.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <StringView.h>
#include <Utf8.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

const float kDialogWidth = 240;
const float kDialogHeight = 80;
const rgb_color kLightGray = {238, 238, 238, 0};

// How the most recently closed request ended: true for OK. It outlives the
// dialog, which is gone by the time Go reads it.
std::atomic<bool> gRequestOutcome{false};

// The number of bytes of text, at most limit, that end on a character
// boundary of the UTF-8 text (limit negative: no limit).
size_t fittingLength(const char* text, int32 limit)
{
	size_t length = strlen(text);
	if (limit < 0)
		return length;
	return Utf8FitLength(text, length, (size_t)limit);
}

// The field's limit: what the buffer holds besides the NUL, and no more
// than maxTextBytes.
int32 textLimit(const char* result, size_t resultSize, int32 maxTextBytes)
{
	int32 limit = maxTextBytes;
	if (result != nullptr) {
		size_t room = resultSize > 0 ? resultSize - 1 : 0;
		if (room > (size_t)INT32_MAX)
			room = INT32_MAX;
		if (limit < 0 || (size_t)limit > room)
			limit = (int32)room;
	}
	return limit;
}

} // namespace

SimpleRequest::SimpleRequest(BWindow* parent, const char* label, const char* defaultText,
	char* result, size_t resultSize, int32 maxTextBytes) :
	BWindow(findWindowLocation(parent), "Request", B_MODAL_WINDOW, B_NOT_MOVABLE | B_NOT_RESIZABLE,
		B_CURRENT_WORKSPACE),
	_ok_button(nullptr),
	_cancel_button(nullptr),
	_result(result),
	_result_size(resultSize)
{
	BRect bounds = Bounds();
	BView* background = new BView(bounds, "", B_FOLLOW_NONE, B_WILL_DRAW);
	AddChild(background);
	Lock();
	background->SetViewColor(kLightGray);
	Unlock();

	BRect rect = bounds.InsetByCopy(10, 4);
	rect.bottom = rect.top + 17;
	BStringView* labelView =
		new BStringView(rect, "", label, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	background->AddChild(labelView);
	Lock();
	labelView->SetFont(be_plain_font, B_FONT_FAMILY_AND_STYLE);
	// The label stands on the background's grey, not on a band of its own.
	labelView->SetViewColor(kLightGray);
	labelView->SetLowColor(kLightGray);
	Unlock();

	int32 limit = textLimit(result, resultSize, maxTextBytes);
	const char* text = defaultText != nullptr ? defaultText : "";
	rect.OffsetBy(0, 18);
	EditText* field = new EditText(rect, "text", "", false);
	field->TextView()->SetText(text, (int32)fittingLength(text, limit));
	field->SetMaxBytes(limit);
	background->AddChild(field);

	rect = bounds.InsetByCopy(10, 10);
	rect.top = rect.bottom - 22;
	rect.left = rect.right - 55;
	_ok_button = new BButton(rect, "", "OK", new BMessage(B_QUIT_REQUESTED),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	background->AddChild(_ok_button);
	Lock();
	_ok_button->MakeDefault(true);
	Unlock();

	rect.OffsetBy(-64, 0);
	_cancel_button = new BButton(rect, "", "Cancel", new BMessage(B_QUIT_REQUESTED),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	background->AddChild(_cancel_button);

	Lock();
	field->TextView()->MakeFocus(true);
	field->TextView()->SelectAll();
	Unlock();
}

SimpleRequest::~SimpleRequest()
{
}

bool SimpleRequest::Go()
{
	// A dialog that ends without asking QuitRequested must not pass for an
	// earlier one's OK.
	gRequestOutcome = false;
	Show();
	thread_id thread = Thread();
	status_t exitValue;
	if (wait_for_thread(thread, &exitValue) != B_OK)
		return false;
	return gRequestOutcome;
}

bool SimpleRequest::QuitRequested()
{
	BTextView* field = dynamic_cast<BTextView*>(FindView("text"));
	if (_result != nullptr && _result_size > 0 && Lock()) {
		const char* text = field != nullptr ? field->Text() : "";
		size_t length = fittingLength(text, textLimit(_result, _result_size, -1));
		memcpy(_result, text, length);
		_result[length] = '\0';
		Unlock();
	}

	BMessage* message = CurrentMessage();
	void* source = nullptr;
	gRequestOutcome = message != nullptr && message->FindPointer("source", &source) == B_OK
		&& source == _ok_button;
	return true;
}

BRect SimpleRequest::findWindowLocation(BWindow* parent)
{
	BRect frame(0, 0, kDialogWidth, kDialogHeight);
	BRect parentBounds = parent != nullptr ? parent->Bounds() : BRect();
	float parentWidth = parentBounds.Width();
	float parentHeight = parentBounds.Height();
	if (parent == nullptr || parentWidth < kDialogWidth || parentHeight < kDialogHeight) {
		BScreen screen(parent);
		if (screen.IsValid()) {
			BRect screenFrame = screen.Frame();
			frame.OffsetBy(screenFrame.left + (screenFrame.Width() - kDialogWidth) * 0.5f,
				screenFrame.top + (screenFrame.Height() - kDialogHeight) * 0.5f);
		}
		return frame;
	}
	BRect parentFrame = parent->Frame();
	frame.OffsetBy(parentFrame.left + (parentWidth - kDialogWidth) * 0.5f,
		parentFrame.top + (parentHeight - kDialogHeight) / 3);
	return frame;
}
