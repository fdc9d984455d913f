/*
 * Addresses a looper, or one handler inside it, by two integer tokens instead of pointers.
 * SendMessage, Target, IsValid and LockTarget each resolve the looper token afresh through
 * liveState, so a messenger that outlives its target reports failure. Sending copies the message
 * and queues it on the looper's shared state, while Target and LockTarget turn the tokens back
 * into pointers or a held lock.
 */
#include "Messenger.h"

#include "AppKitPrivate.h"
#include "Looper.h"
#include "Message.h"

using BPrivate::LooperState;

namespace {

// A state that still accepts messages, or null.
std::shared_ptr<LooperState> liveState(int32 token)
{
	if (token == 0)
		return nullptr;
	std::shared_ptr<LooperState> state = BPrivate::find_looper(token);
	if (!state)
		return nullptr;
	std::lock_guard<std::mutex> guard(state->mutex);
	// This is a snapshot: alive may turn false as soon as the guard is released, which is why
	// LockTarget tests it again.
	return state->alive ? state : nullptr;
}

} // namespace

BMessenger::BMessenger() :
	fLooperToken(0),
	fHandlerToken(0)
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) :
	BMessenger()
{
	status_t status = B_OK;
	if (handler == nullptr && looper == nullptr) {
		status = B_BAD_VALUE;
	} else if (handler == nullptr) {
		fLooperToken = looper->State()->token;
	} else {
		BLooper* owner = handler->Looper();
		if (owner == nullptr || (looper != nullptr && owner != looper)) {
			status = B_MISMATCHED_VALUES;
		} else {
			fLooperToken = owner->State()->token;
			// The handler token stays 0 when the handler is the looper itself, so both ways of
			// naming a looper compare equal.
			if (handler != owner)
				fHandlerToken = handler->Token();
		}
	}
	if (result != nullptr)
		*result = status;
}

bool BMessenger::operator==(const BMessenger& other) const
{
	return fLooperToken == other.fLooperToken && fHandlerToken == other.fHandlerToken;
}

bool BMessenger::IsValid() const
{
	std::shared_ptr<LooperState> state = liveState(fLooperToken);
	if (!state)
		return false;
	return fHandlerToken == 0 || BPrivate::find_handler(fHandlerToken) != nullptr;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler*) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<LooperState> state = liveState(fLooperToken);
	if (!state)
		return B_BAD_PORT_ID;
	BPrivate::QueuedMessage entry;
	entry.message = new BMessage(*message);
	entry.handlerToken = fHandlerToken;
	return BPrivate::enqueue(state, std::move(entry));
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	std::shared_ptr<LooperState> state = liveState(fLooperToken);
	BLooper* owner = state ? state->looper : nullptr;
	BHandler* handler = owner;
	if (owner != nullptr && fHandlerToken != 0) {
		handler = BPrivate::find_handler(fHandlerToken);
		// The handler may have moved to another looper since the messenger was made; then both
		// results are null.
		if (handler == nullptr || handler->Looper() != owner)
			handler = nullptr;
	}
	if (looper != nullptr)
		*looper = handler != nullptr ? owner : nullptr;
	return handler;
}

bool BMessenger::LockTarget() const
{
	std::shared_ptr<LooperState> state = liveState(fLooperToken);
	if (!state || !state->lock())
		return false;
	// The looper may end while this thread waits for its lock, so alive is read again once the
	// lock is held.
	bool alive;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		alive = state->alive;
	}
	if (!alive) {
		state->unlock();
		return false;
	}
	return true;
}
