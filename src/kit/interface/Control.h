#ifndef CONTROL_H
#define CONTROL_H

#include "Invoker.h"
#include "View.h"

#include <string>

// A view the user operates, which sends its message when invoked. Until a
// target is set, the target is the control's window (its MessageReceived).
class BControl : public BView, public BInvoker {
public:
	// Takes ownership of message (may be null).
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void SetLabel(const char* label);
	// Never null; "" for no label.
	const char* Label() const { return fLabel.c_str(); }

	virtual void SetValue(int32 value);
	int32 Value() const { return fValue; }

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	// Sends a copy of message (the model message when null) with "when",
	// "source" (this control, as a BView*) and the int32 "be:value" to the
	// target. B_BAD_VALUE without a message, B_BAD_PORT_ID when the target
	// is gone, B_NO_INIT without a target and outside a window.
	virtual status_t Invoke(BMessage* message = nullptr);

	virtual void AttachedToWindow();

protected:
	virtual const void* InvokeSource() const;

private:
	std::string fLabel;
	int32 fValue;
	bool fEnabled;
};

#endif // CONTROL_H
