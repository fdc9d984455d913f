#ifndef MESSENGER_H
#define MESSENGER_H

#include "SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

// Names a target (a looper, or a handler in its looper) by token, so it can
// be kept after the target is gone: sending then fails with B_BAD_PORT_ID
// and never touches freed memory. Copyable.
class BMessenger {
public:
	// Targets nothing; IsValid is false.
	BMessenger();
	// Targets handler in its looper, or looper itself when handler is null.
	// result (optional) receives B_OK, B_BAD_VALUE when neither is given,
	// B_MISMATCHED_VALUES when handler is in no looper or
	// in another one than looper.
	BMessenger(
		const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);
	BMessenger(const BMessenger& other) = default;
	~BMessenger() = default;

	BMessenger& operator=(const BMessenger& other) = default;
	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

	// True while the target looper exists and accepts messages (and the
	// handler, if one was named, still exists).
	bool IsValid() const;
	// Queues a copy for the target. Safe from any thread. B_BAD_PORT_ID
	// when the target is gone, B_BAD_VALUE for a null message. reply is
	// accepted and not used.
	status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = nullptr) const;

	// The target handler (the looper for a looper target) and, through
	// looper, its looper; null for both when gone. Only meaningful to the
	// thread that holds the looper's lock.
	BHandler* Target(BLooper** looper) const;
	// Locks the target's looper; false when it is gone.
	bool LockTarget() const;

private:
	int32 fLooperToken;
	int32 fHandlerToken;
};

#endif // MESSENGER_H
