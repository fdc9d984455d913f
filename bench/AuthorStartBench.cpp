// Measures the author window's start to its first painted frame with N
// products, on Qt's offscreen platform, two ways:
//
// - the window: from constructing it on a list of N entries, in a running
//   application that has shown the window before;
// - the program: from starting a process to the first paint of its window,
//   the process reading the N products from a Remitto file as the program
//   does (a fresh process each time: libraries, fonts and the file are
//   loaded as a user's start loads them).
//
//   author-start-bench [RUNS] [COUNT...]
//
// RUNS (default 7) starts per count and way; the counts default to 5 1000
// 10000, the first being the baseline of the ratios. The counts run in turn
// (5, 1,000, 10,000, 5, ...), so that a change in the machine's load touches
// them alike. Prints per count the median, the fastest and slowest start,
// and the median against the baseline's.

#include <AppResources.h>
#include <Application.h>
#include <AuthorWindow.h>
#include <KitPrivate.h>
#include <List.h>
#include <Menu.h>
#include <MenuItem.h>
#include <MenuPrivate.h>
#include <OS.h>
#include <ProductEntry.h>

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QWidget>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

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

// Runs the loop until widget has painted after show() is called; false
// when it never does.
bool showUntilPainted(QWidget* widget, const std::function<void()>& show)
{
	PaintWatcher watcher;
	widget->installEventFilter(&watcher);
	show();
	// The loop paints the whole window in one pass, so the frame is done
	// when the condition is next checked.
	bool painted = BPrivate::run_until([&] { return watcher.painted; }, 3600 * 1000000LL);
	widget->removeEventFilter(&watcher);
	return painted;
}

bool showUntilPainted(AuthorWindow* window)
{
	return showUntilPainted(BPrivate::window_widget(window), [window] { window->Show(); });
}

void quitAndWait(AuthorWindow* window)
{
	thread_id thread = window->Thread();
	if (window->Lock())
		window->Quit();
	status_t status;
	wait_for_thread(thread, &status);
}

// Seconds from the window's construction to the end of its first painted
// frame; negative when it never painted.
double windowStart(int count)
{
	BList* products = makeProducts(count);
	Clock::time_point start = Clock::now();
	AuthorWindow* window = new AuthorWindow(nullptr, products);
	bool painted = showUntilPainted(window);
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();
	quitAndWait(window);
	ProductEntry::DeleteList(products);
	return painted ? seconds : -1;
}

// Seconds from asking the product menu of a window on count products to
// open, the first time, to its first painted frame, as a click on it does.
double menuOpening(int count)
{
	BList* products = makeProducts(count);
	AuthorWindow* window = new AuthorWindow(nullptr, products);
	if (!showUntilPainted(window))
		return -1;
	// The product box's bar, and its one item, the product menu.
	BView* bar = window->ChildAt(0)->ChildAt(0)->ChildAt(0);
	BMenu* menu = dynamic_cast<BMenu*>(bar)->SubmenuAt(0);
	QWidget* barWidget = BPrivate::view_widget(bar);

	Clock::time_point start = Clock::now();
	QMenu* list = BPrivate::menu_list(menu);
	bool painted = showUntilPainted(
		list, [&] { list->popup(barWidget->mapToGlobal(barWidget->rect().bottomLeft())); });
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();
	list->hide();
	quitAndWait(window);
	ProductEntry::DeleteList(products);
	return painted ? seconds : -1;
}

// The process that a program start runs: the application reads the Remitto
// file and shows its window; one byte on standard output tells the first
// paint.
int childMain(const char* remitto)
{
	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	SetRemittoPath(remitto);
	BApplication* app = new BApplication("application/x-vnd.pelcor-bench");
	BList* products = ProductEntry::GetResourceList();
	AuthorWindow* window = new AuthorWindow(nullptr, products);
	if (!showUntilPainted(window))
		return 1;
	if (write(STDOUT_FILENO, "p", 1) != 1)
		return 1;
	// The parent has its measure; the rest is not timed.
	quitAndWait(window);
	ProductEntry::DeleteList(products);
	delete app;
	return 0;
}

// Seconds from spawning a program start on remitto to its first paint;
// negative on failure.
double programStart(const std::string& self, const std::string& remitto)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
	std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>("--child"),
		const_cast<char*>(remitto.c_str()), nullptr};

	Clock::time_point start = Clock::now();
	pid_t child;
	int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
	close(pipeEnds[1]);
	posix_spawn_file_actions_destroy(&actions);
	char byte = 0;
	bool painted = spawned == 0 && read(pipeEnds[0], &byte, 1) == 1;
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();
	close(pipeEnds[0]);
	int status = 0;
	if (spawned == 0)
		waitpid(child, &status, 0);
	return painted && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A Remitto file holding count products, in folder.
std::string makeRemitto(const std::filesystem::path& folder, int count)
{
	std::string path = (folder / ("Remitto-" + std::to_string(count))).string();
	int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
	if (fd < 0)
		return "";
	close(fd);
	SetRemittoPath(path.c_str());
	BList* products = makeProducts(count);
	status_t status = ProductEntry::SaveResourceList(products);
	ProductEntry::DeleteList(products);
	SetRemittoPath(nullptr);
	return status == B_OK ? path : "";
}

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs each count's start runs times, the counts in turn; false when a
// start failed.
bool measure(const std::vector<int>& counts, int runs, const std::function<double(size_t)>& start,
	std::vector<std::vector<double>>* times)
{
	times->assign(counts.size(), {});
	for (int run = 0; run < runs; run++) {
		for (size_t i = 0; i < counts.size(); i++) {
			double seconds = start(i);
			if (seconds < 0) {
				fprintf(stderr, "the start with %d products failed\n", counts[i]);
				return false;
			}
			(*times)[i].push_back(seconds);
		}
	}
	return true;
}

void report(const char* title, const std::vector<int>& counts, int runs,
	const std::vector<std::vector<double>>& times)
{
	printf("%s, %d runs each\n", title, runs);
	printf(
		"%10s %12s %12s %12s %10s\n", "products", "median ms", "fastest ms", "slowest ms", "ratio");
	double baseline = median(times[0]);
	for (size_t i = 0; i < counts.size(); i++) {
		double middle = median(times[i]);
		auto [fastest, slowest] = std::minmax_element(times[i].begin(), times[i].end());
		printf("%10d %12.2f %12.2f %12.2f %9.2fx\n", counts[i], middle * 1000, *fastest * 1000,
			*slowest * 1000, middle / baseline);
	}
	printf("\n");
}

void dropQtMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int main(int argc, char** argv)
{
	if (getenv("QT_QPA_PLATFORM") == nullptr)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
	// The offscreen platform's notes (it cannot raise a window) are noise.
	qInstallMessageHandler(dropQtMessages);
	if (argc == 3 && strcmp(argv[1], "--child") == 0)
		return childMain(argv[2]);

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

	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	BApplication* app = new BApplication("application/x-vnd.pelcor-bench");

	std::error_code error;
	std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
	char folderName[] = "/tmp/author-start-bench-XXXXXX";
	if (error || mkdtemp(folderName) == nullptr) {
		fprintf(stderr, "no folder for the Remitto files\n");
		return 1;
	}
	std::filesystem::path folder(folderName);
	std::vector<std::string> remittos;
	for (int count : counts)
		remittos.push_back(makeRemitto(folder, count));

	int result = 0;
	std::vector<std::vector<double>> times;
	// One start of each, unmeasured: fonts and styles load on the first.
	for (int count : counts)
		windowStart(count);
	if (measure(
			counts, runs, [&](size_t i) { return windowStart(counts[i]); }, &times))
		report("author window start to first paint, in a running application", counts, runs, times);
	else
		result = 1;
	if (measure(
			counts, runs, [&](size_t i) { return menuOpening(counts[i]); }, &times))
		report("product menu's first opening to its first paint", counts, runs, times);
	else
		result = 1;
	if (std::find(remittos.begin(), remittos.end(), "") != remittos.end()) {
		fprintf(stderr, "a Remitto file could not be written\n");
		result = 1;
	} else if (measure(
				   counts, runs, [&](size_t i) { return programStart(self, remittos[i]); },
				   &times)) {
		report("program start to first paint, a new process reading the Remitto file", counts, runs,
			times);
	} else {
		result = 1;
	}
	std::filesystem::remove_all(folder, error);
	delete app;
	return result;
}
