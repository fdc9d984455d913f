/*
 * Gives each handler a token at construction and keeps a mutex-guarded map from token to live
 * object, so that a queued message can name its target by number and later find that it is gone.
 */
#include "Handler.h"

#include "AppKitPrivate.h"
#include "Looper.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex gHandlerMutex;
std::map<int32, BHandler*>& handlerRegistry()
{
	// Built on first use, so a handler constructed during static initialisation finds it ready.
	static std::map<int32, BHandler*> registry;
	return registry;
}
std::atomic<int32> gNextToken{1};

} // namespace

namespace BPrivate {

BHandler* find_handler(int32 token)
{
	std::lock_guard<std::mutex> guard(gHandlerMutex);
	auto found = handlerRegistry().find(token);
	return found == handlerRegistry().end() ? nullptr : found->second;
}

int32 next_token()
{
	return gNextToken++;
}

} // namespace BPrivate

BHandler::BHandler(const char* name) :
	fName(name ? strdup(name) : nullptr),
	fLooper(nullptr),
	fToken(BPrivate::next_token())
{
	std::lock_guard<std::mutex> guard(gHandlerMutex);
	handlerRegistry()[fToken] = this;
}

BHandler::~BHandler()
{
	{
		// The token goes first, so find_handler stops returning this object before it leaves its
		// looper.
		std::lock_guard<std::mutex> guard(gHandlerMutex);
		handlerRegistry().erase(fToken);
	}
	if (fLooper != nullptr && fLooper != this)
		fLooper->RemoveHandler(this);
	free(fName);
}

void BHandler::MessageReceived(BMessage*)
{
}

void BHandler::SetName(const char* name)
{
	free(fName);
	fName = name ? strdup(name) : nullptr;
}
