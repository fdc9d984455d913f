/*
 * Holds an owned model message and a messenger, and on Invoke sends a stamped copy to that target.
 * Invoke picks the message, SendInvoke stamps and sends it, and a subclass changes the reported
 * source through InvokeSource.
 */
#include "Invoker.h"

#include "Looper.h"
#include "Message.h"
#include "OS.h"

BInvoker::BInvoker() :
	fMessage(nullptr),
	fTargetSet(false)
{
}

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper) :
	fMessage(message),
	fTargetSet(false)
{
	SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target) :
	fMessage(message),
	fTargetSet(false)
{
	SetTarget(target);
}

BInvoker::~BInvoker()
{
	delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message)
{
	// Setting the message already held must not delete it, or fMessage would dangle.
	if (message != fMessage)
		delete fMessage;
	fMessage = message;
	return B_OK;
}

uint32 BInvoker::Command() const
{
	return fMessage != nullptr ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	if (handler == nullptr && looper == nullptr) {
		fMessenger = BMessenger();
		fTargetSet = false;
		return B_OK;
	}
	status_t status;
	BMessenger messenger(handler, looper, &status);
	// On failure the earlier target and fTargetSet stay as they were.
	if (status != B_OK)
		return status;
	fMessenger = messenger;
	fTargetSet = true;
	return B_OK;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	fTargetSet = true;
	return B_OK;
}

BHandler* BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}

status_t BInvoker::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = fMessage;
	if (message == nullptr)
		return B_BAD_VALUE;
	return SendInvoke(*message);
}

const void* BInvoker::InvokeSource() const
{
	return this;
}

status_t BInvoker::SendInvoke(const BMessage& message, const BMessenger* target)
{
	// Working on a copy leaves the model message reusable. Each field is removed before it is
	// added, since adding to an existing name would append a second value.
	BMessage copy(message);
	copy.RemoveName("when");
	copy.AddInt64("when", system_time());
	copy.RemoveName("source");
	copy.AddPointer("source", InvokeSource());
	return (target != nullptr ? *target : fMessenger).SendMessage(&copy);
}
