// Random but plausible input to the real program: the application with its
// author window, the administration window, the request dialog, the file
// panels and the alerts, driven through Qt's test input for a few seconds
// (PELCOR_MONKEY_SECONDS for longer). After each step the program must still
// answer; after each start the Remitto file must read back holding the old
// product list or the one the window stored. A failure prints the seed and
// round that replay it: PELCOR_MONKEY_SEED=S PELCOR_MONKEY_ROUND=R.
//
// The actions run from single-shot timers, one step scheduling the next
// before it acts, so that steps go on inside the nested loops of a dialog,
// an alert or a drag, as a user's input does.

#include <Alert.h>
#include <AppDefs.h>
#include <AppKitPrivate.h>
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <File.h>
#include <FilePanel.h>
#include <KitPrivate.h>
#include <List.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <MenuPrivate.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Resources.h>
#include <Roster.h>
#include <TextView.h>
#include <Window.h>

#include <AdminWindow.h>
#include <AppResources.h>
#include <AuthorWindow.h>
#include <PelcorApp.h>
#include <ProductEntry.h>
#include <ProductEntryRsrc.h>
#include <SimpleRequest.h>

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A looper that has not served a call for this long stopped answering.
constexpr auto kAnswerLimit = std::chrono::seconds(10);
// A step that has not come for this long: the GUI thread is stuck.
constexpr auto kStallLimit = std::chrono::seconds(30);

const int32 kProductListType = 'pent';

struct Settings {
	uint64 seed = 0;
	double seconds = 4;
	int32 onlyRound = -1;
	// Kinds of input that can be left out while a fault they find is open.
	bool emptyClipboard = true;
	bool drags = true;
	bool specialFiles = true;
	bool verbose = false;
};

Settings settingsFromEnvironment()
{
	Settings settings;
	if (const char* seed = getenv("PELCOR_MONKEY_SEED"))
		settings.seed = strtoull(seed, nullptr, 10);
	else
		settings.seed = std::random_device()() ^ (uint64)Clock::now().time_since_epoch().count();
	if (const char* seconds = getenv("PELCOR_MONKEY_SECONDS"))
		settings.seconds = atof(seconds);
	if (const char* round = getenv("PELCOR_MONKEY_ROUND"))
		settings.onlyRound = atoi(round);
	settings.verbose = getenv("PELCOR_MONKEY_VERBOSE") != nullptr;
	return settings;
}

using ResourceMap = std::map<std::pair<type_code, int32>, std::string>;

// Every resource of the file; false when it cannot be read.
bool readResources(const std::string& path, ResourceMap* resources)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources reader;
	if (file.InitCheck() != B_OK || reader.SetTo(&file) != B_OK)
		return false;
	for (int32 i = 0; i < reader.CountResources(); i++) {
		type_code type;
		int32 id;
		size_t size;
		if (!reader.GetResourceInfo(i, &type, &id, nullptr, &size))
			return false;
		void* data = reader.FindResource(type, id, &size);
		if (data == nullptr)
			return false;
		(*resources)[{type, id}] = std::string((const char*)data, size);
		free(data);
	}
	return true;
}

std::vector<std::string> productNames(const std::string& records)
{
	std::vector<std::string> names;
	BList* list = ProductEntry::ListFromRecords(records.data(), records.size());
	for (int32 i = 0; i < list->CountItems(); i++)
		names.push_back((const char*)((ProductEntry*)list->ItemAt(i))->name);
	ProductEntry::DeleteList(list);
	return names;
}

// A stored name is the menu's label, cut at a character boundary when the
// label is longer than the record keeps.
bool storedAs(const std::string& label, const std::string& stored)
{
	const size_t limit = kRsrcShortTextSize - 1;
	if (label.size() <= limit)
		return stored == label;
	return stored.size() <= limit && stored.size() + 3 >= limit
		&& label.compare(0, stored.size(), stored) == 0;
}

// The sample Remitto file, built from the readable sources in samples/.
std::string makeSampleRemitto(const TempFolder& folder)
{
	std::string path = folder.PathOf("sample-Remitto");
	writeFile(path, "");
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		std::string signature = readFile(PELCOR_SOURCE_DIR "/samples/signature.txt");
		while (!signature.empty() && isspace((unsigned char)signature.back()))
			signature.pop_back();
		EXPECT_EQ(resources.AddResource(
					  'MIMS', 1, signature.c_str(), signature.size() + 1, "BEOS:APP_SIG"),
			B_OK);
		// texts/NN-title.txt is the text of index NN, products/NN-name.txt
		// the product at NN.
		auto sortedFiles = [](const char* folder) {
			std::vector<std::string> files;
			for (const auto& entry : std::filesystem::directory_iterator(folder))
				files.push_back(entry.path().string());
			std::sort(files.begin(), files.end());
			return files;
		};
		std::vector<std::string> texts = sortedFiles(PELCOR_SOURCE_DIR "/samples/texts");
		EXPECT_EQ(texts.size(), 12u);
		for (size_t index = 0; index < texts.size(); index++) {
			std::string text = readFile(texts[index]);
			EXPECT_EQ(resources.AddResource(
						  kAdminTextType, 27 + (int32)index, text.c_str(), text.size() + 1),
				B_OK);
		}
		std::vector<std::string> products = sortedFiles(PELCOR_SOURCE_DIR "/samples/products");
		EXPECT_EQ(products.size(), 5u);
		std::string records;
		for (const std::string& product : products) {
			ProductEntry entry;
			entry.name = "Imported Entry";
			EXPECT_EQ(entry.Import(product.c_str()), B_OK) << product;
			ProductEntryRsrc record;
			entry.MakeRsrc(record);
			char bytes[kProductEntryRsrcSize];
			record.Flatten(bytes);
			records.append(bytes, sizeof(bytes));
		}
		EXPECT_EQ(resources.AddResource(kProductListType, 0, records.data(), records.size()), B_OK);
		EXPECT_EQ(resources.Sync(), B_OK);
	}
	return readFile(path);
}

class Monkey;

// The real application, telling the monkey when it has stored a list.
class MonkeyApp : public PelcorApp {
public:
	explicit MonkeyApp(Monkey* monkey) :
		fMonkey(monkey)
	{
	}

	void MessageReceived(BMessage* message) override;

private:
	Monkey* fMonkey;
};

// What a window offers to act on.
struct Controls {
	std::vector<BTextView*> fields;
	std::vector<BControl*> controls;
	std::vector<BMenuBar*> bars;
};

void collectControls(BView* view, Controls* controls)
{
	if (view == nullptr || view->IsHidden())
		return;
	if (BTextView* field = dynamic_cast<BTextView*>(view))
		controls->fields.push_back(field);
	else if (BControl* control = dynamic_cast<BControl*>(view)) {
		if (control->IsEnabled())
			controls->controls.push_back(control);
	} else if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view))
		controls->bars.push_back(bar);
	for (int32 i = 0; i < view->CountChildren(); i++)
		collectControls(view->ChildAt(i), controls);
}

Controls controlsOf(BWindow* window)
{
	Controls controls;
	for (int32 i = 0; i < window->CountChildren(); i++)
		collectControls(window->ChildAt(i), &controls);
	return controls;
}

// The product menu of an author window, or null.
BPopUpMenu* productMenu(BWindow* window)
{
	for (BMenuBar* bar : controlsOf(window).bars) {
		if (BPopUpMenu* menu = dynamic_cast<BPopUpMenu*>(bar->SubmenuAt(0)))
			return menu;
	}
	return nullptr;
}

std::vector<std::string> menuLabels(BMenu* menu)
{
	std::vector<std::string> labels;
	for (int32 i = 0; menu != nullptr && i < menu->CountItems(); i++)
		labels.push_back(menu->ItemAt(i)->Label());
	return labels;
}

class Monkey : public QObject {
public:
	explicit Monkey(const Settings& settings) :
		fSettings(settings)
	{
	}

	// Runs rounds, each one start of the program, until the time is up.
	void Run();

	// The application stored its list: the file must now hold the names
	// that the author window's menu showed when it closed.
	void ListStored();

	// Watches the author windows: a window is hidden when it quits, and
	// its menu then shows the list that it hands back.
	bool eventFilter(QObject* object, QEvent* event) override;

	// What a crash leaves to say.
	std::string CrashReport(int signal);

private:
	enum Ending { kNotEnding, kEnding };

	void runRound(int32 round);
	void checkRound();
	void schedule();
	void step();
	void checkAnswers();
	void ping(BLooper* looper);
	void watchAuthorWindows();

	bool actOnPopup(QMenu* popup);
	bool actOnPanel();
	void actOnWindow(BWindow* window);
	void endStep();
	void typeInto(QWidget* widget);
	void pressKey(QWidget* widget, bool notEnter);
	void pressShortcut(QWidget* widget);
	void openMenu(BMenuBar* bar);
	void dragBetween(BTextView* from, BTextView* to);
	void dropOnto(BTextView* to, const QString& text);
	int32 answerAlert(const BPrivate::SeenAlert& alert);

	std::string randomText();
	std::string panelPath(bool save);
	int32 pick(int32 count) { return count > 0 ? (int32)(fRandom() % (uint64)count) : 0; }
	bool chance(double probability)
	{
		return std::uniform_real_distribution<double>(0, 1)(fRandom) < probability;
	}

	void note(const std::string& action);
	[[noreturn]] void fail(const std::string& why);
	std::string report(const std::string& why);
	void startWatchdog();
	void stopWatchdog();

	Settings fSettings;
	std::mt19937_64 fRandom;
	TempFolder fFolder{"pelcor-monkey"};
	std::string fRemitto;
	std::string fFiles;
	std::string fSample;
	ResourceMap fStartResources;
	int32 fRound = 0;
	int32 fStep = 0;
	int32 fRoundSteps = 0;
	int32 fEndingSteps = 0;
	int32 fExports = 0;
	std::atomic<bool> fStopped{true};
	QObject* fContext = nullptr;
	MonkeyApp* fApp = nullptr;
	BPrivate::ScriptedAlerts* fAlerts = nullptr;

	// What the file may hold: the list it started with, then each list the
	// application stored.
	std::vector<std::string> fStoredLists;
	std::vector<std::string> fHiddenNames;
	bool fHaveHiddenNames = false;
	std::set<QObject*> fWatched;

	struct Ping {
		BMessenger target;
		std::string name;
		std::shared_ptr<std::atomic<bool>> answered;
		Clock::time_point sent;
	};
	std::vector<Ping> fPings;

	// A drag in progress: started by a step, ended by later ones.
	struct Drag {
		bool active = false;
		bool released = false;
		int32 releasedAt = 0;
		QPointer<QWidget> target;
	} fDrag;
	// Watches the source of the latest drag for drags it starts again.
	DragCounter fDragCounter;
	QPointer<QWidget> fDragSource;
	int32 fDragWatchEnd = 0;

	std::mutex fLogMutex;
	std::deque<std::string> fLog;
	std::atomic<int64> fLastStep{0};
	std::atomic<bool> fWatchdogStop{false};
	std::thread fWatchdog;
};

void MonkeyApp::MessageReceived(BMessage* message)
{
	bool store = false;
	if (message->what == 'awgn')
		message->FindBool(kAuthorWindowList, &store);
	PelcorApp::MessageReceived(message);
	if (store)
		fMonkey->ListStored();
}

void Monkey::Run()
{
	std::string executable = fFolder.PathOf("pelcor-author");
	writeFile(executable, "");
	BPrivate::set_executable_path_for_testing(executable.c_str());
	std::vector<std::string> noArguments;
	BPrivate::set_arguments_for_testing(&noArguments);
	fRemitto = fFolder.PathOf(kRemittoAppName);
	fFiles = fFolder.PathOf("files");
	std::filesystem::create_directory(fFiles);
	writeFile(fFiles + "/garbage.bin", std::string("\x7f\x00\xff ProductEntry Begin\n\x01", 24));
	if (fSettings.specialFiles) {
		mkfifo((fFiles + "/fifo").c_str(), 0600);
		symlink("/dev/zero", (fFiles + "/zero").c_str());
	}
	fSample = makeSampleRemitto(fFolder);
	ASSERT_TRUE(readResources(fFolder.PathOf("sample-Remitto"), &fStartResources));

	printf("monkey: seed %llu, %.1f s (replay: PELCOR_MONKEY_SEED=%llu)\n",
		(unsigned long long)fSettings.seed, fSettings.seconds, (unsigned long long)fSettings.seed);
	fflush(stdout);
	startWatchdog();
	Clock::time_point end =
		Clock::now() + std::chrono::milliseconds((int64)(fSettings.seconds * 1000));
	int32 rounds = 0;
	for (int32 round = 0;; round++) {
		if (fSettings.onlyRound >= 0 && round != fSettings.onlyRound)
			continue;
		runRound(round);
		rounds++;
		if (testing::Test::HasFailure() || fSettings.onlyRound >= 0 || Clock::now() >= end)
			break;
	}
	stopWatchdog();
	printf("monkey: %d round(s), %d step(s) in the last\n", rounds, fStep);
	BPrivate::set_arguments_for_testing(nullptr);
	BPrivate::set_executable_path_for_testing(nullptr);
}

void Monkey::runRound(int32 round)
{
	printf("monkey: round %d (replay: PELCOR_MONKEY_SEED=%llu PELCOR_MONKEY_ROUND=%d)\n", round,
		(unsigned long long)fSettings.seed, round);
	fflush(stdout);
	fRound = round;
	fStep = 0;
	fEndingSteps = 0;
	fRandom.seed(fSettings.seed * 1000003u + (uint64)round);
	fRoundSteps = 40 + pick(400);
	fStoredLists.assign(1, fStartResources[{kProductListType, 0}]);
	fHaveHiddenNames = false;
	fPings.clear();
	fDrag = Drag();
	writeFile(fRemitto, fSample);

	BPrivate::ScriptedAlerts alerts;
	alerts.SetAnswerer([this](const BPrivate::SeenAlert& alert) { return answerAlert(alert); });
	fAlerts = &alerts;
	fApp = new MonkeyApp(this);
	QClipboard* clipboard = QApplication::clipboard();
	clipboard->setText(QString::fromUtf8(randomText().c_str()));
	note("start");

	fContext = new QObject;
	fStopped = false;
	schedule();
	bool ended = BPrivate::run_until([&] { return be_app->CountWindows() == 0; }, 300000000);
	fStopped = true;
	delete fContext;
	fContext = nullptr;
	if (!ended)
		fail("the program did not end");
	for (const std::string& failure : alerts.Failures())
		ADD_FAILURE() << report(failure);
	fAlerts = nullptr;
	delete fApp;
	fApp = nullptr;
	fWatched.clear();
	checkRound();
}

// The file reads back; it holds what it started with but for the texts of
// the administration window and the product list, and that list is the
// last one stored (or the old one).
void Monkey::checkRound()
{
	ResourceMap resources;
	if (!readResources(fRemitto, &resources)) {
		ADD_FAILURE() << report("the Remitto file cannot be read");
		return;
	}
	for (const auto& [key, data] : fStartResources) {
		if (key.first == kAdminTextType && key.second >= 27 && key.second <= 38) {
			auto found = resources.find(key);
			if (found == resources.end() || found->second.empty() || found->second.back() != '\0')
				ADD_FAILURE() << report("administrative text " + std::to_string(key.second)
					+ " is missing or has no NUL");
			continue;
		}
		if (key.first == kProductListType)
			continue;
		if (resources[key] != data)
			ADD_FAILURE() << report("a resource the program never writes changed");
	}
	if (resources.size() != fStartResources.size())
		ADD_FAILURE() << report("resources were added or removed");
	if (resources[{kProductListType, 0}] != fStoredLists.back())
		ADD_FAILURE() << report("the product list is neither the old one nor the one stored");
}

void Monkey::ListStored()
{
	ResourceMap resources;
	if (!readResources(fRemitto, &resources))
		fail("the Remitto file cannot be read after a store");
	const std::string& records = resources[{kProductListType, 0}];
	if (records == fStoredLists.back())
		return; // An empty list, one equal to the stored one, or a failed store.
	std::vector<std::string> names = productNames(records);
	bool same = fHaveHiddenNames && names.size() == fHiddenNames.size();
	for (size_t i = 0; same && i < names.size(); i++)
		same = storedAs(fHiddenNames[i], names[i]);
	if (!same) {
		std::string shown;
		for (const std::string& name : fHiddenNames)
			shown += " '" + name + "'";
		std::string stored;
		for (const std::string& name : names)
			stored += " '" + name + "'";
		fail("the stored names" + stored + " are not the menu's" + shown);
	}
	fStoredLists.push_back(records);
}

bool Monkey::eventFilter(QObject* object, QEvent* event)
{
	if (event->type() == QEvent::Hide) {
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			BWindow* window = be_app->WindowAt(i);
			if (dynamic_cast<AuthorWindow*>(window) != nullptr
				&& BPrivate::window_widget(window) == object) {
				fHiddenNames = menuLabels(productMenu(window));
				fHaveHiddenNames = true;
			}
		}
	}
	return false;
}

void Monkey::watchAuthorWindows()
{
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* window = be_app->WindowAt(i);
		QWidget* widget = BPrivate::window_widget(window);
		if (dynamic_cast<AuthorWindow*>(window) == nullptr || widget == nullptr
			|| fWatched.count(widget) > 0)
			continue;
		fWatched.insert(widget);
		widget->installEventFilter(this);
		QObject::connect(
			widget, &QObject::destroyed, this, [this](QObject* gone) { fWatched.erase(gone); });
	}
}

void Monkey::schedule()
{
	if (fStopped)
		return;
	QTimer::singleShot(0, fContext, [this] { step(); });
}

void Monkey::step()
{
	if (fStopped)
		return;
	fStep++;
	fLastStep = Clock::now().time_since_epoch().count();
	// The next step first: this one may not return until a dialog, an
	// alert or a drag that it starts has ended.
	schedule();
	watchAuthorWindows();
	checkAnswers();

	if (fDragSource != nullptr && fStep >= fDragWatchEnd) {
		fDragSource->removeEventFilter(&fDragCounter);
		// The text's auto-scroll timer, its only one, would start the drag
		// again: it must not outlive the drag.
		QObject* edit = fDragSource->parent();
		if (edit != nullptr && QApplication::mouseButtons() == Qt::NoButton
			&& !QAbstractEventDispatcher::instance()->registeredTimers(edit).isEmpty())
			fail("the auto-scroll timer of a field runs on after a drag out of it");
		fDragSource = nullptr;
	}
	if (fDragCounter.drags > 1)
		fail("one drag out of a field started " + std::to_string(fDragCounter.drags) + " drags");
	if (fDrag.active && fDrag.released && fStep - fDrag.releasedAt > 200)
		fail("a drag did not end after its button was released");
	if (fDrag.active && !fDrag.released) {
		// Inside the drag's own loop: move over the target and drop there.
		QWidget* target = fDrag.target;
		fDrag.released = true;
		fDrag.releasedAt = fStep;
		note("drag: release");
		if (target != nullptr) {
			QPoint point(target->width() / 2, target->height() / 2);
			QTest::mouseMove(target, point);
			QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
		}
		return;
	}

	if (fStep > fRoundSteps) {
		endStep();
		return;
	}
	if (QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
		if (actOnPopup(popup))
			return;
	}
	if (chance(0.7) && actOnPanel())
		return;

	std::vector<BWindow*> windows;
	SimpleRequest* request = nullptr;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* window = be_app->WindowAt(i);
		if (window->IsHidden())
			continue;
		windows.push_back(window);
		if (SimpleRequest* shown = dynamic_cast<SimpleRequest*>(window))
			request = shown;
	}
	if (windows.empty())
		return;
	if (request != nullptr && chance(0.6))
		actOnWindow(request);
	else
		actOnWindow(windows[pick((int32)windows.size())]);
}

// Closes what is open, then the author window: OK or Cancel, Cancel for
// certain once OK has been stopped often enough.
void Monkey::endStep()
{
	fEndingSteps++;
	if (QWidget* popup = QApplication::activePopupWidget()) {
		note("end: Escape in a menu");
		QTest::keyClick(popup, Qt::Key_Escape);
		return;
	}
	BFilePanel* panel = BPrivate::last_file_panel();
	if (panel != nullptr && panel->IsShowing()) {
		note("end: cancel the file panel");
		BPrivate::file_panel_cancel(panel);
		return;
	}
	if (fEndingSteps % 20 != 1)
		return; // Give what was posted time to be handled.
	// The request dialog first: the window that asked waits for it.
	BWindow* window = nullptr;
	const char* wanted = nullptr;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* shown = be_app->WindowAt(i);
		if (shown->IsHidden())
			continue;
		if (dynamic_cast<SimpleRequest*>(shown) != nullptr) {
			window = shown;
			wanted = "Cancel";
			break;
		}
		if (dynamic_cast<AuthorWindow*>(shown) != nullptr) {
			window = shown;
			wanted = fEndingSteps < 100 && chance(0.6) ? "OK" : "Cancel";
		}
	}
	if (window == nullptr)
		return;
	for (BControl* control : controlsOf(window).controls) {
		if (strcmp(control->Label(), wanted) == 0) {
			note(std::string("end: click ") + wanted + " in '" + window->Title() + "'");
			QTest::mouseClick(BPrivate::view_focus_widget(control), Qt::LeftButton);
			return;
		}
	}
}

bool Monkey::actOnPopup(QMenu* popup)
{
	if (chance(0.15)) {
		note("menu: Escape");
		QTest::keyClick(popup, Qt::Key_Escape);
		return true;
	}
	std::vector<QAction*> actions;
	for (QAction* action : popup->actions()) {
		if (action->isVisible() && action->isEnabled() && !action->isSeparator())
			actions.push_back(action);
	}
	if (actions.empty())
		return false;
	QAction* action = actions[pick((int32)actions.size())];
	note("menu: choose '" + action->text().toStdString() + "'");
	QTest::mouseClick(
		popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(action).center());
	return true;
}

bool Monkey::actOnPanel()
{
	BFilePanel* panel = BPrivate::last_file_panel();
	if (panel == nullptr || !panel->IsShowing())
		return false;
	if (chance(0.25)) {
		note("panel: cancel");
		BPrivate::file_panel_cancel(panel);
		return true;
	}
	std::string path = panelPath(panel->PanelMode() == B_SAVE_PANEL);
	note("panel: choose " + path);
	BPrivate::file_panel_choose(panel, path.c_str());
	return true;
}

std::string Monkey::panelPath(bool save)
{
	std::vector<std::string> paths;
	int32 exports = fExports;
	if (save) {
		paths.push_back(fFiles + "/export-" + std::to_string(fExports++) + ".txt");
		paths.push_back(fFiles + "/missing/export.txt");
		if (exports > 0)
			paths.push_back(fFiles + "/export-" + std::to_string(pick(exports)) + ".txt");
		if (fSettings.specialFiles)
			paths.push_back(fFiles + "/fifo");
	} else {
		for (const auto& entry :
			std::filesystem::directory_iterator(PELCOR_SOURCE_DIR "/samples/products"))
			paths.push_back(entry.path().string());
		if (exports > 0)
			paths.push_back(fFiles + "/export-" + std::to_string(pick(exports)) + ".txt");
		paths.push_back(fFiles + "/garbage.bin");
		paths.push_back(fFiles + "/missing.txt");
		paths.push_back(fFiles);
		if (fSettings.specialFiles) {
			paths.push_back(fFiles + "/fifo");
			paths.push_back(fFiles + "/zero");
		}
	}
	return paths[pick((int32)paths.size())];
}

// Where a text widget takes its clicks: the viewport of a scroll area.
QWidget* clickSurface(QWidget* widget)
{
	QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(widget);
	return area != nullptr ? area->viewport() : widget;
}

void Monkey::actOnWindow(BWindow* window)
{
	Controls controls = controlsOf(window);
	// The window the user works in is the active one; Qt pastes only there.
	QWidget* top = BPrivate::window_widget(window);
	if (top != nullptr && !top->isActiveWindow())
		top->activateWindow();
	std::string name = std::string("'") + window->Title() + "'";
	QWidget* focus = QApplication::focusWidget();
	BView* focusView = focus != nullptr ? BPrivate::view_for_widget(focus) : nullptr;
	if (focusView == nullptr || focusView->Window() != window)
		focus = nullptr;
	QWidget* field = nullptr;
	if (!controls.fields.empty()) {
		BTextView* chosen = controls.fields[pick((int32)controls.fields.size())];
		field = focus != nullptr && chance(0.6) ? focus : BPrivate::view_focus_widget(chosen);
	}

	int32 roll = pick(100);
	if (roll < 20 && !controls.controls.empty()) {
		BControl* control = controls.controls[pick((int32)controls.controls.size())];
		// OK and Cancel end the program: rarely.
		if ((strcmp(control->Label(), "OK") == 0 || strcmp(control->Label(), "Cancel") == 0)
			&& dynamic_cast<AuthorWindow*>(window) != nullptr && !chance(0.1))
			return;
		note(name + ": click '" + control->Label() + "'");
		QTest::mouseClick(BPrivate::view_focus_widget(control), Qt::LeftButton);
	} else if (roll < 30 && field != nullptr) {
		QWidget* surface = clickSurface(field);
		QPoint point(pick(surface->width()), pick(surface->height()));
		bool middle = QApplication::clipboard()->supportsSelection() && chance(0.2);
		note(name + (middle ? ": middle-click a field" : ": click a field"));
		QTest::mouseClick(
			surface, middle ? Qt::MiddleButton : Qt::LeftButton, Qt::NoModifier, point);
	} else if (roll < 50 && field != nullptr) {
		note(name + ": type");
		typeInto(field);
	} else if (roll < 65 && field != nullptr) {
		pressKey(field, dynamic_cast<AuthorWindow*>(window) != nullptr && !chance(0.1));
	} else if (roll < 77 && field != nullptr) {
		pressShortcut(field);
	} else if (roll < 82) {
		QClipboard* clipboard = QApplication::clipboard();
		if (fSettings.emptyClipboard && chance(0.5)) {
			// As when no program owns it: a data object with nothing in it.
			note("clipboard: empty");
			clipboard->setMimeData(new QMimeData);
			if (clipboard->supportsSelection())
				clipboard->setMimeData(new QMimeData, QClipboard::Selection);
		} else {
			std::string text = randomText();
			note("clipboard: '" + text + "'");
			clipboard->setText(QString::fromUtf8(text.c_str()));
		}
	} else if (roll < 90 && !controls.bars.empty()) {
		openMenu(controls.bars[pick((int32)controls.bars.size())]);
	} else if (roll < 95 && fSettings.drags && controls.fields.size() >= 2) {
		BTextView* from = controls.fields[pick((int32)controls.fields.size())];
		BTextView* to = controls.fields[pick((int32)controls.fields.size())];
		dragBetween(from, to);
	} else if (roll < 96) {
		// The close box; the author window's ends the program: rarely.
		if (dynamic_cast<AuthorWindow*>(window) != nullptr && !chance(0.1))
			return;
		note(name + ": close box");
		BPrivate::window_widget(window)->close();
	}
}

std::string Monkey::randomText()
{
	static const char* const kPieces[] = {"0", "7", "20", "150", "4000", "-5", "99999999999",
		"1-9/20,10-49/15", "1-9/20,5-12/10", "10-1/3", "1-2/", ",", "-", "/", "(", ")", " ", "abc",
		"PRCD", "Ab", "Your Name", "Version 1.0 (or whatever)", "USD(1.00)", "\xC3\xA9",
		"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC", "x\xF0\x9F\x98\x80y", "\n",
		"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"};
	std::string text;
	for (int32 count = 1 + pick(3); count > 0; count--)
		text += kPieces[pick((int32)(sizeof(kPieces) / sizeof(kPieces[0])))];
	return text;
}

void Monkey::typeInto(QWidget* widget)
{
	std::string text = randomText();
	note("text '" + text + "'");
	typeText(widget, text.c_str());
}

// notEnter: Enter presses the author window's OK, which ends the program.
void Monkey::pressKey(QWidget* widget, bool notEnter)
{
	struct Key {
		Qt::Key key;
		Qt::KeyboardModifiers modifiers;
		const char* name;
	};
	static const Key kKeys[] = {
		{Qt::Key_Tab, Qt::NoModifier, "Tab"},
		{Qt::Key_Tab, Qt::ShiftModifier, "Shift+Tab"},
		{Qt::Key_Return, Qt::NoModifier, "Enter"},
		{Qt::Key_Escape, Qt::NoModifier, "Escape"},
		{Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
		{Qt::Key_Delete, Qt::NoModifier, "Delete"},
		{Qt::Key_Left, Qt::NoModifier, "Left"},
		{Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
		{Qt::Key_Up, Qt::NoModifier, "Up"},
		{Qt::Key_Down, Qt::NoModifier, "Down"},
		{Qt::Key_Home, Qt::NoModifier, "Home"},
		{Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
		{Qt::Key_PageDown, Qt::NoModifier, "Page Down"},
		{Qt::Key_Insert, Qt::NoModifier, "Insert"},
		{Qt::Key_F1, Qt::NoModifier, "F1"},
	};
	const Key* key = &kKeys[pick((int32)(sizeof(kKeys) / sizeof(kKeys[0])))];
	if (notEnter && key->key == Qt::Key_Return)
		key = &kKeys[0];
	note(std::string("key ") + key->name);
	QTest::keyClick(widget, key->key, key->modifiers);
}

void Monkey::pressShortcut(QWidget* widget)
{
	static const Qt::Key kKeys[] = {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z};
	Qt::Key key = kKeys[pick(5)];
	if (key == Qt::Key_V && !fSettings.emptyClipboard) {
		// Held back: pasting from an empty clipboard.
		const QMimeData* data = QApplication::clipboard()->mimeData();
		if (data == nullptr || !data->hasText())
			QApplication::clipboard()->setText("20");
	}
	note(std::string("key Ctrl+") + (char)('A' + (key - Qt::Key_A)));
	QTest::keyClick(widget, key, Qt::ControlModifier);
}

void Monkey::openMenu(BMenuBar* bar)
{
	if (bar->CountItems() == 0)
		return;
	BMenuItem* item = bar->ItemAt(pick(bar->CountItems()));
	note(std::string("open menu '") + item->Label() + "'");
	QTest::mouseClick(BPrivate::view_focus_widget(bar), Qt::LeftButton, Qt::NoModifier,
		BPrivate::menu_item_point(item));
}

// Selects some text of one field and drags it onto another: the drag
// starts through the mouse; where the platform runs the drag in a loop of
// its own, later steps move and release inside it.
void Monkey::dragBetween(BTextView* from, BTextView* to)
{
	QWidget* source = clickSurface(BPrivate::view_focus_widget(from));
	QWidget* target = clickSurface(BPrivate::view_focus_widget(to));
	note("drag from a field to another");
	QTest::keyClick(BPrivate::view_focus_widget(from), Qt::Key_A, Qt::ControlModifier);
	QString text = QString::fromUtf8(from->Text());
	if (fDragSource != nullptr)
		fDragSource->removeEventFilter(&fDragCounter);
	fDragCounter.drags = 0;
	fDragSource = source;
	fDragWatchEnd = fStep + 30;
	source->installEventFilter(&fDragCounter);
	// Out of the field, up or down, where the text's auto-scroll starts,
	// then far enough to start the drag.
	QPoint start(4, source->height() / 2);
	int outside = chance(0.5) ? -2 : source->height() + 1;
	QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, start);
	fDrag = Drag();
	fDrag.active = true;
	fDrag.target = target;
	QPointer<QWidget> guard(source);
	QTest::mouseMove(source, QPoint(start.x(), outside));
	if (guard != nullptr && !fDrag.released)
		QTest::mouseMove(
			source, QPoint(start.x() + QApplication::startDragDistance() + 8, outside));
	bool looped = fDrag.released;
	fDrag = Drag();
	if (!looped) {
		// The platform ran no drag loop: finish the gesture and hand the
		// data to the target as a drop does.
		if (guard != nullptr)
			QTest::mouseRelease(guard, Qt::LeftButton, Qt::NoModifier, start);
		dropOnto(to, text);
	}
}

void Monkey::dropOnto(BTextView* to, const QString& text)
{
	QPointer<QWidget> target = clickSurface(BPrivate::view_focus_widget(to));
	if (target == nullptr)
		return;
	QMimeData data;
	if (!text.isEmpty() || !fSettings.emptyClipboard)
		data.setText(text.isEmpty() ? QStringLiteral("7") : text);
	QPoint point(target->width() / 2, target->height() / 2);
	QDragEnterEvent enter(
		point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(target, &enter);
	if (target == nullptr || !enter.isAccepted())
		return;
	QDragMoveEvent move(
		point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(target, &move);
	if (target == nullptr)
		return;
	QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(target, &drop);
}

int32 Monkey::answerAlert(const BPrivate::SeenAlert& alert)
{
	int32 answer = pick((int32)alert.buttons.size());
	note("alert \"" + alert.text.substr(0, 60) + "\": " + alert.buttons[answer]);
	return answer;
}

// Every looper answers within the limit, unless a request dialog holds it
// (the window that asked waits for the dialog by design).
void Monkey::checkAnswers()
{
	bool requestShown = false;
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		if (dynamic_cast<SimpleRequest*>(be_app->WindowAt(i)) != nullptr)
			requestShown = true;
	}
	Clock::time_point now = Clock::now();
	for (size_t i = 0; i < fPings.size();) {
		Ping& ping = fPings[i];
		if (ping.answered->load() || !ping.target.IsValid()) {
			fPings.erase(fPings.begin() + (long)i);
			continue;
		}
		if (requestShown)
			ping.sent = now;
		else if (now - ping.sent > kAnswerLimit)
			fail(ping.name + " stopped answering");
		i++;
	}
	ping(be_app);
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* window = be_app->WindowAt(i);
		if (dynamic_cast<AuthorWindow*>(window) != nullptr
			|| dynamic_cast<AdminWindow*>(window) != nullptr)
			ping(window);
	}
}

void Monkey::ping(BLooper* looper)
{
	BMessenger target(looper);
	for (const Ping& ping : fPings) {
		if (ping.target == target)
			return;
	}
	Ping ping{target,
		dynamic_cast<BWindow*>(looper) != nullptr
			? std::string("window '") + ((BWindow*)looper)->Title() + "'"
			: std::string("the application"),
		std::make_shared<std::atomic<bool>>(false), Clock::now()};
	std::shared_ptr<std::atomic<bool>> answered = ping.answered;
	fPings.push_back(ping);
	BPrivate::call_in_looper(looper, nullptr, [answered] { answered->store(true); });
}

void Monkey::note(const std::string& action)
{
	std::lock_guard<std::mutex> guard(fLogMutex);
	fLog.push_back(
		"round " + std::to_string(fRound) + " step " + std::to_string(fStep) + ": " + action);
	if (fLog.size() > 40)
		fLog.pop_front();
	if (fSettings.verbose) {
		printf("%s\n", fLog.back().c_str());
		fflush(stdout);
	}
}

std::string Monkey::report(const std::string& why)
{
	std::lock_guard<std::mutex> guard(fLogMutex);
	std::string text = "monkey: " + why
		+ "\n  replay: PELCOR_MONKEY_SEED=" + std::to_string(fSettings.seed)
		+ " PELCOR_MONKEY_ROUND=" + std::to_string(fRound) + "\n  last actions:\n";
	for (const std::string& line : fLog)
		text += "    " + line + "\n";
	return text;
}

// The program is in the middle of something and cannot be unwound: the
// report is what is left to give.
void Monkey::fail(const std::string& why)
{
	fprintf(stderr, "%s", report(why).c_str());
	fflush(stderr);
	std::_Exit(1);
}

Monkey* gCrashReporter = nullptr;
struct sigaction gOldActions[NSIG];

// A crash reports the steps that led to it, then goes on as it would
// have (to the sanitizer's report, or the default action).
void reportCrash(int signal)
{
	if (gCrashReporter != nullptr) {
		std::string text = gCrashReporter->CrashReport(signal);
		ssize_t written = write(STDERR_FILENO, text.data(), text.size());
		(void)written;
	}
	sigaction(signal, &gOldActions[signal], nullptr);
	raise(signal);
}

std::string Monkey::CrashReport(int signal)
{
	std::string text = "monkey: signal " + std::to_string(signal)
		+ "\n  replay: PELCOR_MONKEY_SEED=" + std::to_string(fSettings.seed)
		+ " PELCOR_MONKEY_ROUND=" + std::to_string(fRound) + "\n  last actions:\n";
	// The crash may have come while the log was being written.
	if (fLogMutex.try_lock()) {
		for (const std::string& line : fLog)
			text += "    " + line + "\n";
		fLogMutex.unlock();
	}
	return text;
}

void Monkey::startWatchdog()
{
	gCrashReporter = this;
	for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
		struct sigaction action = {};
		action.sa_handler = reportCrash;
		sigaction(signal, &action, &gOldActions[signal]);
	}
	fLastStep = Clock::now().time_since_epoch().count();
	fWatchdogStop = false;
	fWatchdog = std::thread([this] {
		while (!fWatchdogStop) {
			std::this_thread::sleep_for(std::chrono::milliseconds(200));
			Clock::time_point last{Clock::duration(fLastStep.load())};
			if (!fStopped && Clock::now() - last > kStallLimit)
				fail("no step for " + std::to_string(kStallLimit.count())
					+ " s: the program is stuck");
		}
	});
}

void Monkey::stopWatchdog()
{
	for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
		sigaction(signal, &gOldActions[signal], nullptr);
	gCrashReporter = nullptr;
	fWatchdogStop = true;
	if (fWatchdog.joinable())
		fWatchdog.join();
}

} // namespace

TEST(MonkeyTest, RandomInputLeavesTheProgramAnsweringAndTheRemittoFileSound)
{
	// Run by hand to replay a seed, it needs no display (QT_QPA_PLATFORM=xcb
	// shows it on one).
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	Monkey monkey(settingsFromEnvironment());
	monkey.Run();
}
