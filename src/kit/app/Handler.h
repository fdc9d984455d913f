#ifndef HANDLER_H
#define HANDLER_H

#include "SupportDefs.h"

class BLooper;
class BMessage;

// Something that receives messages in a looper. A handler belongs to at
// most one looper at a time; the looper does not own it (a window owns its
// views, which are handlers, through the view tree).
class BHandler {
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	// Handles a message dispatched to this handler. The base ignores it.
	virtual void MessageReceived(BMessage* message);

	// The looper the handler belongs to, or null.
	BLooper* Looper() const { return fLooper; }

	// Null when the handler has no name; "" is a name.
	const char* Name() const { return fName; }
	void SetName(const char* name);

	// Kit-internal: a number naming this handler for the life of the
	// process (never reused), so a messenger can tell that it is gone.
	int32 Token() const { return fToken; }

private:
	friend class BLooper;

	char* fName;
	BLooper* fLooper;
	int32 fToken;
};

#endif // HANDLER_H
