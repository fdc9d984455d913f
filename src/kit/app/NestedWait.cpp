/*
 * Blocks a caller until a condition holds, while a nested Qt event loop keeps the GUI running.
 * wait_until registers its condition and loop in a shared list; notify_waiters, the poll timer and
 * the optional deadline can each end the loop, after which the condition is tested again.
 */
#include "AppKitPrivate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// The waits running now, innermost last. GUI thread only.
struct Waiter {
	const std::function<bool()>* condition;
	QEventLoop* loop;
};

std::vector<Waiter>& waiters()
{
	static std::vector<Waiter> list;
	return list;
}

} // namespace

namespace BPrivate {

bool wait_until(const std::function<bool()>& condition, bigtime_t timeout)
{
	if (condition())
		return true;
	if (QCoreApplication::instance() == nullptr || !is_gui_thread())
		return false;
	QEventLoop loop;
	waiters().push_back(Waiter{&condition, &loop});
	// The poll catches conditions that change without a dispatch (a widget
	// shown by Qt, a thread that finished).
	QTimer poll;
	poll.setInterval(5);
	QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
		if (condition())
			loop.exit();
	});
	poll.start();
	QElapsedTimer clock;
	clock.start();
	QTimer deadline;
	deadline.setSingleShot(true);
	deadline.setTimerType(Qt::PreciseTimer);
	QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(); });
	while (!condition() && !app_is_quitting()) {
		if (timeout >= 0) {
			bigtime_t left = timeout - clock.nsecsElapsed() / 1000;
			if (left <= 0)
				break;
			// Rounds up so the timer is not shorter than the time left: 2500 microseconds give 3
			// ms. A negative timeout starts no deadline.
			deadline.start((int)std::min<bigtime_t>(left / 1000 + 1, INT32_MAX));
		}
		loop.exec();
	}
	auto& list = waiters();
	list.erase(std::remove_if(list.begin(), list.end(),
				   [&](const Waiter& waiter) { return waiter.loop == &loop; }),
		list.end());
	// A condition that came true just as the time ran out still counts as success.
	return condition();
}

void notify_waiters()
{
	// Walking a copy keeps the iteration valid if a condition starts or ends a wait.
	std::vector<Waiter> list = waiters();
	for (const Waiter& waiter : list) {
		if ((*waiter.condition)())
			waiter.loop->exit();
	}
}

} // namespace BPrivate
