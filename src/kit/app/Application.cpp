/*
 * Sets up Qt, the fonts and the dispatcher for the single application object, and runs it from
 * launch to quit. Run posts the arguments and files as messages and enters Qt's event loop;
 * DispatchMessage turns them into hook calls. A quit request visits the windows one at a time:
 * QuitRequested starts the round, askNextWindow asks one window, and appQuitAnswered goes on or
 * gives up by its answer. Quit then sets gQuitting, which ends nested waits, and leaves the loop.
 */
#include "Application.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "Beep.h"
#include "Message.h"
#include "Roster.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyleFactory>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

void appQuitAnswered(int32 windowToken, bool quit);

const char* const BPrivate::kAppQuitField = "_kit:app_quit";

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

bool gQuitting = false;
bool gHaveLaunchArguments = false;
std::vector<std::string> gLaunchArguments;

// QApplication keeps pointers to argc and argv for its whole life.
int gArgc = 0;
// gArgv points into these strings, so they must not change while the QApplication made from them
// lives.
std::vector<std::string> gArgumentStrings;
std::vector<char*> gArgv;

// Index 0 is the regular font, 1 the bold and 2 the fixed-width one. The values here hold until
// chooseFonts replaces them.
BPrivate::SystemFontInfo* systemFonts()
{
	static BPrivate::SystemFontInfo fonts[3] = {
		{"Sans Serif", "Regular", 11, 100},
		{"Sans Serif", "Bold", 11, 100},
		{"Monospace", "Regular", 11, 100},
	};
	return fonts;
}

// Pixel size of the system fonts: what the BeOS layouts' 14-pixel
// labels, 22-pixel buttons and 104-pixel check boxes hold.
const float kFontSize = 10;

// Splits the command line at its NULs, keeping empty arguments: "a", NUL, NUL, "b" gives "a", ""
// and "b". When nothing can be read, one made-up program name keeps the list from being empty.
std::vector<std::string> readCommandLine()
{
	std::vector<std::string> arguments;
	std::ifstream file("/proc/self/cmdline", std::ios::binary);
	std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	size_t start = 0;
	while (start < content.size()) {
		size_t end = content.find('\0', start);
		if (end == std::string::npos)
			end = content.size();
		arguments.push_back(content.substr(start, end - start));
		start = end + 1;
	}
	if (arguments.empty())
		arguments.push_back("application");
	return arguments;
}

void qtBeep()
{
	if (BPrivate::is_gui_thread()) {
		QApplication::beep();
		return;
	}
	// Other threads may not call into the GUI, so the beep is queued for the thread the
	// application object lives on.
	if (QCoreApplication* app = QCoreApplication::instance())
		QMetaObject::invokeMethod(
			app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// The BeOS layouts were drawn for a compact sans serif; take the first
// narrow family the system has, and narrow a wide fallback.
void chooseFonts()
{
	QStringList families = QFontDatabase::families();
	static const char* const kPreferred[] = {
		"Liberation Sans", "Nimbus Sans", "Arimo", "FreeSans", "Helvetica"};
	QString family;
	int32 stretch = 100;
	for (const char* name : kPreferred) {
		if (families.contains(QString::fromLatin1(name))) {
			family = QString::fromLatin1(name);
			break;
		}
	}
	if (family.isEmpty()) {
		// The system font by its real name ("Sans Serif" is an alias).
		family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
		if (family.contains(QLatin1String("DejaVu")))
			stretch = QFont::SemiCondensed;
	}
	// The system's monospace font, unless Qt does not take it for one (some
	// fonts lack the fixed-pitch mark); then the first known one that is.
	QFont systemFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
	QString fixed = QFontInfo(systemFixed).family();
	if (!QFontInfo(systemFixed).fixedPitch()) {
		static const char* const kFixedPreferred[] = {"DejaVu Sans Mono", "Liberation Mono",
			"Nimbus Mono PS", "FreeMono", "Courier New", "Courier"};
		for (const char* name : kFixedPreferred) {
			QFont candidate(QString::fromLatin1(name));
			candidate.setPixelSize((int)kFontSize);
			// QFontInfo describes the font the system really matched, which may be a substitute
			// for the name asked for. That is why its family is stored and not the name from the
			// table.
			QFontInfo info(candidate);
			if (info.fixedPitch()) {
				fixed = info.family();
				break;
			}
		}
	}
	BPrivate::SystemFontInfo* fonts = systemFonts();
	fonts[0] = {family.toStdString(), "Regular", kFontSize, stretch};
	fonts[1] = {family.toStdString(), "Bold", kFontSize, stretch};
	// The fixed font keeps its full width even when the fallback sans serif is narrowed.
	fonts[2] = {fixed.toStdString(), "Regular", kFontSize, 100};

	QFont font(family);
	font.setPixelSize((int)kFontSize);
	font.setStretch(stretch);
	QApplication::setFont(font);
}

} // namespace

namespace BPrivate {

bool app_is_quitting()
{
	return gQuitting;
}

void app_quit_answered(int32 windowToken, bool quit)
{
	appQuitAnswered(windowToken, quit);
}

void register_window(BLooper* looper, BWindow* window)
{
	// Setting this pointer is what makes a looper count as a window in the searches below. It is
	// stored from a BWindow pointer, and WindowAt casts it back to that same type.
	looper->State()->window = window;
}

const SystemFontInfo& system_font_info(int32 which)
{
	// An index out of range gets the nearest font: -1 gives 0, and 5 gives 2.
	return systemFonts()[std::clamp(which, 0, 2)];
}

void set_launch_arguments(const std::vector<std::string>* arguments)
{
	// Null and an empty list differ: null goes back to the real command line, while an empty list
	// means a launch without arguments.
	gHaveLaunchArguments = arguments != nullptr;
	gLaunchArguments = arguments != nullptr ? *arguments : std::vector<std::string>();
}

void set_arguments_for_testing(const std::vector<std::string>* arguments)
{
	set_launch_arguments(arguments);
}

bool run_until(const std::function<bool()>& condition, bigtime_t timeout)
{
	if (be_app != nullptr) {
		// Marks the application running as Run does, but posts no launch messages.
		be_app->State()->running = true;
		schedule_dispatch();
	}
	return wait_until(condition, timeout);
}

} // namespace BPrivate

void appQuitAnswered(int32 windowToken, bool quit)
{
	BApplication* app = be_app;
	// Drops answers that belong to no current round: none is under way, or the answer comes from a
	// window other than the one asked last.
	if (app == nullptr || !app->fAskingWindows || app->fAskedWindow != windowToken)
		return;
	// One refusal ends the whole round. The list is cleared so that the next quit request asks all
	// windows again.
	if (!quit) {
		app->fAskingWindows = false;
		app->fAskedWindow = 0;
		app->fWindowsAsked.clear();
		return;
	}
	app->askNextWindow();
}

BApplication::BApplication(const char* signature) :
	BLooper("application"),
	fSignature(signature != nullptr ? signature : ""),
	fOwnsQtApplication(false),
	fLaunched(false),
	fAskingWindows(false),
	fAskedWindow(0)
{
	if (be_app != nullptr) {
		fprintf(stderr, "BApplication: an application object already exists\n");
		abort();
	}
	// The flag outlives the object, so a value left by an earlier application would otherwise keep
	// Run from entering the loop.
	gQuitting = false;
	// A QApplication that already exists is used as it is and left alone by the destructor; only
	// one made here is owned.
	if (QCoreApplication::instance() == nullptr) {
		gArgumentStrings = readCommandLine();
		gArgv.clear();
		for (std::string& argument : gArgumentStrings)
			gArgv.push_back(argument.data());
		gArgv.push_back(nullptr);
		gArgc = (int)gArgumentStrings.size();
		new QApplication(gArgc, gArgv.data());
		fOwnsQtApplication = true;
	}
	// The loop has to outlast the windows: leaving it is the job of Quit, not of the last window
	// closing.
	QApplication::setQuitOnLastWindowClosed(false);
	if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
		QApplication::setStyle(style);
	chooseFonts();

	be_app = this;
	be_app_messenger = BMessenger(this);
	BPrivate::start_dispatcher();
	BPrivate::set_beep_sound(&qtBeep);
}

BApplication::~BApplication()
{
	// Windows that are left are ended now, while the GUI still exists.
	for (const auto& state : BPrivate::all_loopers()) {
		if (state->window != nullptr && !state->destroyed && state->looper != nullptr
			&& state->busy == 0) {
			// Quit expects the looper's lock to be held by its caller.
			state->looper->Lock();
			state->looper->Quit();
		}
	}
	BPrivate::set_beep_sound(nullptr);
	BPrivate::stop_dispatcher();
	be_app = nullptr;
	be_app_messenger = BMessenger();
	// Goes last, since the windows, the dispatcher and the beep hook above all use Qt.
	if (fOwnsQtApplication)
		delete QCoreApplication::instance();
}

thread_id BApplication::Run()
{
	State()->running = true;
	queueLaunchMessages();
	// An exit asked for before exec starts has no effect in Qt, so a Quit that came before this
	// point is caught by the flag.
	if (!gQuitting)
		QCoreApplication::exec();
	return Thread();
}

void BApplication::queueLaunchMessages()
{
	// The launch messages are posted once per object, even if Run is called again.
	if (fLaunched)
		return;
	fLaunched = true;

	std::vector<std::string> arguments;
	if (gHaveLaunchArguments) {
		arguments = gLaunchArguments;
	} else {
		// Qt has taken out its own options by now.
		QStringList qtArguments = QCoreApplication::arguments();
		for (qsizetype i = 1; i < qtArguments.size(); i++)
			arguments.push_back(qtArguments[i].toStdString());
	}

	BMessage refs(B_REFS_RECEIVED);
	BMessage argv(B_ARGV_RECEIVED);
	std::string program = QCoreApplication::arguments().value(0).toStdString();
	// The program name takes the first place, so a count above 1 below means there is a real
	// argument.
	argv.AddString("argv", program.c_str());
	for (const std::string& argument : arguments) {
		struct stat info;
		entry_ref ref;
		// An argument that names an existing file becomes a ref, and the rest stay arguments. With
		// "app -v notes.txt", where only notes.txt exists, argv holds "app" and "-v", argc is 2,
		// and refs holds the file.
		if (stat(argument.c_str(), &info) == 0 && get_ref_for_path(argument.c_str(), &ref) == B_OK)
			refs.AddRef("refs", &ref);
		else
			argv.AddString("argv", argument.c_str());
	}
	int32 argc = 0;
	argv.GetInfo("argv", nullptr, &argc);
	if (argc > 1) {
		argv.AddInt32("argc", argc);
		PostMessage(&argv);
	}
	if (refs.HasRef("refs"))
		PostMessage(&refs);
	// Posted after the other two, whether or not either was needed.
	PostMessage(B_READY_TO_RUN);
}

void BApplication::Quit()
{
	// Set before notify_waiters, so that nested waits see it when they check again. Clearing
	// fAskingWindows makes appQuitAnswered ignore an answer that arrives late.
	gQuitting = true;
	fAskingWindows = false;
	if (QCoreApplication* app = QCoreApplication::instance()) {
		if (BPrivate::is_gui_thread())
			QCoreApplication::exit(0);
		else
			QMetaObject::invokeMethod(
				app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
	}
	BPrivate::notify_waiters();
}

bool BApplication::QuitRequested()
{
	// False here means "not yet": the round under way calls Quit itself once no window is left to
	// ask.
	if (fAskingWindows)
		return false;
	if (CountWindows() == 0)
		return true;
	// Must be set before the first window is asked, because appQuitAnswered ignores answers while
	// it is false.
	fAskingWindows = true;
	fWindowsAsked.clear();
	askNextWindow();
	return false;
}

void BApplication::askNextWindow()
{
	// The list is read anew on each call, so a window opened during the round is asked too. With
	// windows 5 and 8, the first call asks 5, its consent leads to a second call that skips 5 and
	// asks 8, and a third finds nobody and quits.
	for (const auto& state : BPrivate::all_loopers()) {
		if (state->window == nullptr || state->destroyed)
			continue;
		{
			// The block gives the mutex back before the request is dispatched or queued.
			std::lock_guard<std::mutex> guard(state->mutex);
			if (!state->alive)
				continue;
		}
		if (std::find(fWindowsAsked.begin(), fWindowsAsked.end(), state->token)
			!= fWindowsAsked.end())
			continue;
		// Both are recorded before the request goes out, so the answer finds the right token in
		// fAskedWindow.
		fWindowsAsked.push_back(state->token);
		fAskedWindow = state->token;

		BMessage request(B_QUIT_REQUESTED);
		request.AddBool(BPrivate::kAppQuitField, true);
		if (!state->running) {
			// A window that was never shown serves no queue: ask it now.
			BLooper* window = state->looper;
			std::shared_ptr<BPrivate::LooperState> held = state;
			if (held->lock()) {
				{
					// The scope closes before the unlock, and its end may delete the window. The
					// unlock then touches only the state, which held keeps alive.
					BPrivate::BusyScope busy(held);
					window->DispatchQueued(new BMessage(request), window);
				}
				held->unlock();
			}
			return;
		}
		BPrivate::QueuedMessage entry;
		entry.message = new BMessage(request);
		// A window that went away in the meantime refuses the entry, and the loop moves on to the
		// next one.
		if (BPrivate::enqueue(state, std::move(entry)) == B_OK)
			return;
	}
	// Every window has quit.
	fAskingWindows = false;
	fAskedWindow = 0;
	fWindowsAsked.clear();
	Quit();
}

void BApplication::ReadyToRun()
{
}

void BApplication::ArgvReceived(int32, char**)
{
}

void BApplication::RefsReceived(BMessage*)
{
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_READY_TO_RUN:
			ReadyToRun();
			break;
		case B_ARGV_RECEIVED: {
			std::vector<char*> argv;
			const char* argument;
			// The arguments are counted from the strings themselves, not from the "argc" field.
			// The pointers belong to the message, so ArgvReceived must copy what it wants to keep.
			for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK; i++)
				argv.push_back(const_cast<char*>(argument));
			int32 argc = (int32)argv.size();
			// The closing null is added after argc is taken, as in main, and is not counted.
			argv.push_back(nullptr);
			ArgvReceived(argc, argv.data());
			break;
		}
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}

void BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

status_t BApplication::GetAppInfo(app_info* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	status_t status = get_executable_ref(&info->ref);
	if (status != B_OK)
		return status;
	info->thread = Thread();
	info->team = (team_id)getpid();
	info->port = State()->token;
	info->flags = 0;
	// A signature too long for the field is cut, and the NUL still fits.
	snprintf(info->signature, sizeof(info->signature), "%s", fSignature.c_str());
	return B_OK;
}

int32 BApplication::CountWindows() const
{
	int32 count = 0;
	for (const auto& state : BPrivate::all_loopers()) {
		std::lock_guard<std::mutex> guard(state->mutex);
		if (state->window != nullptr && state->alive)
			count++;
	}
	return count;
}

BWindow* BApplication::WindowAt(int32 index) const
{
	int32 count = 0;
	for (const auto& state : BPrivate::all_loopers()) {
		std::lock_guard<std::mutex> guard(state->mutex);
		// The count goes up only for live windows. With the application's own looper first and
		// then windows A and B, index 1 gives B; a negative index or one past the end gives null.
		if (state->window != nullptr && state->alive && count++ == index)
			return (BWindow*)state->window;
	}
	return nullptr;
}
