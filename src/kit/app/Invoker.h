#ifndef INVOKER_H
#define INVOKER_H

#include "Messenger.h"

class BHandler;
class BLooper;
class BMessage;

// Something that sends a model message to a target when invoked (a
// control, a menu item). The invoker owns its model message.
class BInvoker {
public:
	BInvoker();
	// Takes ownership of message (may be null); targets handler (or
	// looper when handler is null); no target when both are null.
	BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
	BInvoker(BMessage* message, BMessenger target);
	virtual ~BInvoker();

	BInvoker(const BInvoker&) = delete;
	BInvoker& operator=(const BInvoker&) = delete;

	// Replaces (and deletes) the model message; takes ownership.
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const { return fMessage; }
	// The model message's code, 0 without one.
	uint32 Command() const;

	// B_OK, or the messenger's error (B_BAD_VALUE for no target at all is
	// not an error: the target is then cleared).
	virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
	virtual status_t SetTarget(BMessenger messenger);
	// The target handler; looper (optional) receives its looper.
	BHandler* Target(BLooper** looper = nullptr) const;
	BMessenger Messenger() const { return fMessenger; }
	// True once a target was set (even one that has gone since).
	bool HasTarget() const { return fTargetSet; }

	// Sends a copy of message (the model message when null) to the target
	// with the int64 "when" (system_time) and the pointer "source"
	// (InvokeSource()) added, replacing fields of those names. B_BAD_VALUE
	// without a message, B_BAD_PORT_ID when the target is gone.
	virtual status_t Invoke(BMessage* message = nullptr);

protected:
	// What "source" carries: the invoker itself. A view that invokes
	// returns itself as the view, so that receivers compare it with their
	// pointer to that view.
	virtual const void* InvokeSource() const;
	// Invoke's work for a message already carrying extra fields (a menu
	// item's "index"): adds "when" and "source" to a copy and sends it to
	// target (Messenger() when null).
	status_t SendInvoke(const BMessage& message, const BMessenger* target = nullptr);

private:
	BMessage* fMessage;
	BMessenger fMessenger;
	bool fTargetSet;
};

#endif // INVOKER_H
