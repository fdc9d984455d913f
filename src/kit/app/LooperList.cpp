/*
 * Keeps one list of looper states for the process behind a single mutex. Lookups hand out
 * shared_ptr copies, so a state stays valid for its user after the lock is dropped and even after
 * removal.
 */
#include "AppKitPrivate.h"

#include <algorithm>

namespace {

std::mutex gLooperListMutex;

std::vector<std::shared_ptr<BPrivate::LooperState>>& looperList()
{
	// Built on first use, so static initializers elsewhere find it constructed.
	static std::vector<std::shared_ptr<BPrivate::LooperState>> list;
	return list;
}

} // namespace

namespace BPrivate {

void add_looper(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> guard(gLooperListMutex);
	looperList().push_back(state);
}

void remove_looper(const std::shared_ptr<LooperState>& state)
{
	std::lock_guard<std::mutex> guard(gLooperListMutex);
	auto& list = looperList();
	list.erase(std::remove(list.begin(), list.end(), state), list.end());
}

std::shared_ptr<LooperState> find_looper(int32 token)
{
	std::lock_guard<std::mutex> guard(gLooperListMutex);
	for (const auto& state : looperList()) {
		if (state->token == token)
			return state;
	}
	return nullptr;
}

std::vector<std::shared_ptr<LooperState>> all_loopers()
{
	std::lock_guard<std::mutex> guard(gLooperListMutex);
	return looperList();
}

} // namespace BPrivate
