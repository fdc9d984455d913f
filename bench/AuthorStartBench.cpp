// Measures the author window's start: from constructing the window with a
// product list of N entries to its first painted frame, on Qt's offscreen
// platform. The counts run in turn (5, 1,000, 10,000, 5, ...), so that a
// change in the machine's load touches them alike.
//
//   author-start-bench [RUNS] [COUNT...]
//
// RUNS (default 7) starts per count; the counts default to 5 1000 10000,
// the first being the baseline of the ratios. Prints per count the median,
// the fastest and slowest start, and the median against the baseline's.

#include <Application.h>
#include <AuthorWindow.h>
#include <KitPrivate.h>
#include <List.h>
#include <OS.h>
#include <ProductEntry.h>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first paint of the widget it watches.
class PaintWatcher : public QObject {
public:
	bool painted = false;

protected:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::Paint)
			painted = true;
		return QObject::eventFilter(watched, event);
	}
};

BList* makeProducts(int count)
{
	BList* list = new BList(20);
	for (int i = 0; i < count; i++) {
		ProductEntry* entry = new ProductEntry;
		std::string name = "Product " + std::to_string(i + 1);
		entry->name = name.c_str();
		entry->author = "An Author";
		entry->comment = "A product of the benchmark";
		entry->productCode = "BNCH";
		entry->userPrice = 20;
		entry->sitePrice = 300;
		entry->worldPrice = 4000;
		list->AddItem(entry);
	}
	return list;
}

// Seconds from the window's construction to the end of its first painted
// frame; negative when it never painted.
double startOnce(int count)
{
	BList* products = makeProducts(count);
	PaintWatcher watcher;

	Clock::time_point start = Clock::now();
	AuthorWindow* window = new AuthorWindow(nullptr, products);
	BPrivate::window_widget(window)->installEventFilter(&watcher);
	window->Show();
	// The loop paints the whole window in one pass, so the frame is done
	// when the condition is next checked.
	bool painted = BPrivate::RunUntil([&] { return watcher.painted; }, 3600 * 1000000LL);
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();

	thread_id thread = window->Thread();
	if (window->Lock())
		window->Quit();
	status_t status;
	wait_for_thread(thread, &status);
	ProductEntry::DeleteList(products);
	return painted ? seconds : -1;
}

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
	int runs = argc > 1 ? atoi(argv[1]) : 7;
	std::vector<int> counts;
	for (int i = 2; i < argc; i++)
		counts.push_back(atoi(argv[i]));
	if (counts.empty())
		counts = {5, 1000, 10000};
	if (runs < 1 || std::any_of(counts.begin(), counts.end(), [](int n) { return n < 0; })) {
		fprintf(stderr, "usage: author-start-bench [RUNS] [COUNT...]\n");
		return 2;
	}
	if (getenv("QT_QPA_PLATFORM") == nullptr)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);

	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	BApplication* app = new BApplication("application/x-vnd.pelcor-bench");

	// One start of each, unmeasured: fonts and styles load on the first.
	for (int count : counts)
		startOnce(count);
	std::vector<std::vector<double>> times(counts.size());
	for (int run = 0; run < runs; run++) {
		for (size_t i = 0; i < counts.size(); i++) {
			double seconds = startOnce(counts[i]);
			if (seconds < 0) {
				fprintf(stderr, "the window with %d products never painted\n", counts[i]);
				return 1;
			}
			times[i].push_back(seconds);
		}
	}

	printf("author window start to first paint, %d runs each\n", runs);
	printf(
		"%10s %12s %12s %12s %10s\n", "products", "median ms", "fastest ms", "slowest ms", "ratio");
	double baseline = median(times[0]);
	for (size_t i = 0; i < counts.size(); i++) {
		double middle = median(times[i]);
		auto [fastest, slowest] = std::minmax_element(times[i].begin(), times[i].end());
		printf("%10d %12.2f %12.2f %12.2f %9.2fx\n", counts[i], middle * 1000, *fastest * 1000,
			*slowest * 1000, middle / baseline);
	}
	delete app;
	return 0;
}
