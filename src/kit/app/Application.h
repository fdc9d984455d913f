#ifndef APPLICATION_H
#define APPLICATION_H

#include "Looper.h"
#include "Messenger.h"

#include <functional>
#include <string>
#include <vector>

struct app_info;
class BWindow;

// The application object: the GUI (one per process at a time; another may
// be made after the first is deleted), be_app, and the looper of the
// application itself.
//
// Run serves every looper until Quit. When it starts, the launch messages
// are queued for the application: the command-line arguments that name
// existing files as one B_REFS_RECEIVED with their entry_ref "refs", the
// others as B_ARGV_RECEIVED, then B_READY_TO_RUN.
//
// B_QUIT_REQUESTED to the application asks each window in turn through
// that window's queue (so what was posted to it before is handled first),
// with a B_QUIT_REQUESTED that has no "source"; when every window has quit
// the application quits, and the first window that refuses keeps it
// running.
class BApplication : public BLooper {
public:
	// signature: the MIME signature reported by GetAppInfo.
	explicit BApplication(const char* signature);
	// Deletes the windows that are still there (without asking them).
	virtual ~BApplication();

	// Runs until Quit; returns the application's thread id.
	virtual thread_id Run();
	// Makes Run return (at once when it has not started yet). Safe from any
	// thread. The application object stays until its owner deletes it.
	virtual void Quit();
	// Starts asking the windows (see above) and returns false, or returns
	// true when there is no window.
	virtual bool QuitRequested();

	// Hooks, called in the application's turn. The bases do nothing.
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// The running executable's entry_ref (get_executable_ref) and the
	// signature. The status of finding the executable; B_BAD_VALUE for null.
	status_t GetAppInfo(app_info* info) const;

	// Ties the application to its desktop entry "id.desktop" (the id the
	// window system groups its windows by) and gives every window the icon
	// "id": share/icons/hicolor/scalable/apps/id.svg, looked for first in
	// the share/ folder beside the executable's folder (bin/../share, in
	// the build tree as where installed), then in $XDG_DATA_HOME and
	// $XDG_DATA_DIRS. B_BAD_VALUE for an empty id or one with a '/';
	// B_ENTRY_NOT_FOUND when no readable icon is found, and the windows
	// keep the platform's icon. Call it on the GUI thread.
	status_t SetDesktopEntry(const char* id);

	// The windows that have not quit, in creation order.
	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

private:
	void queueLaunchMessages();
	void askNextWindow();

	friend void appQuitAnswered(int32 windowToken, bool quit);

	std::string fSignature;
	bool fOwnsQtApplication;
	bool fLaunched;
	bool fAskingWindows;
	int32 fAskedWindow;
	std::vector<int32> fWindowsAsked;
};

// The application object, or null.
extern BApplication* be_app;
// A messenger to be_app (invalid while there is none).
extern BMessenger be_app_messenger;

namespace BPrivate {

// Test hook: runs the GUI, serving every looper (the application's own
// queue too), until condition holds or timeout microseconds pass. Returns
// the condition's value. Must not be called from a handler.
bool run_until(const std::function<bool()>& condition, bigtime_t timeout = 20000000);

// The arguments (after the program name) that the next BApplication takes
// as its command line, in place of the process's own: a program that reads
// its own options first hands on the rest. nullptr restores the real one.
void set_launch_arguments(const std::vector<std::string>* arguments);
// Test hook: set_launch_arguments.
void set_arguments_for_testing(const std::vector<std::string>* arguments);

// Kit-internal: makes looper one of the application's windows.
void register_window(BLooper* looper, BWindow* window);

// Kit-internal: the fonts the kit chose for be_plain_font (0),
// be_bold_font (1) and be_fixed_font (2), fixed when the application is
// made. Size in pixels.
struct SystemFontInfo {
	std::string family;
	std::string style;
	float size;
	// Width of the family's glyphs relative to normal (100), to make a
	// wide fallback family fit.
	int32 stretch;
};
const SystemFontInfo& system_font_info(int32 which);

} // namespace BPrivate

#endif // APPLICATION_H
