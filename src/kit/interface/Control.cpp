/*
 * Keeps a control's label, value and enabled state, and turns an invocation into a message. A
 * setter stores the new state before it calls ViewStateChanged and Invalidate, so an override of
 * that hook already reads the new state. Invoke stamps the current value on a copy and passes it
 * to SendInvoke.
 */
#include "Control.h"

#include "KitPrivate.h"
#include "Message.h"
#include "Window.h"

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags),
	BInvoker(message, nullptr),
	fLabel(label != nullptr ? label : ""),
	fValue(B_CONTROL_OFF),
	fEnabled(true)
{
}

BControl::~BControl()
{
}

void BControl::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	ViewStateChanged();
	Invalidate();
}

void BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	ViewStateChanged();
	Invalidate();
}

void BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	Data()->widget->setEnabled(enabled);
	ViewStateChanged();
	Invalidate();
}

status_t BControl::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;
	BMessage copy(*message);
	// The message may already hold a "be:value"; adding without removing would leave the old
	// number in front of the current one.
	copy.RemoveName("be:value");
	copy.AddInt32("be:value", fValue);
	if (!HasTarget()) {
		if (Window() == nullptr)
			return B_NO_INIT;
		BMessenger window(Window());
		return SendInvoke(copy, &window);
	}
	return SendInvoke(copy);
}

void BControl::AttachedToWindow()
{
	BView::AttachedToWindow();
}

const void* BControl::InvokeSource() const
{
	return static_cast<const BView*>(this);
}
