/*
 * Runs a real application object with its windows and alerts in one process, and checks the order
 * in which launch messages, quit requests and alert answers are handled. The windows append to a
 * string log that the test owns, so the order can still be compared after they have been deleted.
 * A test usually makes the application first, queues messages while nothing is served yet, then
 * lets Run or run_until serve them. Overrides installed through BPrivate, such as arguments or the
 * executable path, are set before the application is made and cleared after it is deleted.
 */
#include <Alert.h>
#include <AppDefs.h>
#include <AppKitPrivate.h>
#include <Application.h>
#include <Button.h>
#include <ByteOrder.h>
#include <KitPrivate.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <Window.h>

#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* kSignature = "application/x-vnd.test-app";

// Records the launch messages in the order they arrive.
class LaunchApp : public BApplication {
public:
	LaunchApp() :
		BApplication(kSignature)
	{
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		events.push_back("argv");
		// Index 0 is skipped, so only what follows the program's own name is recorded.
		for (int32 i = 1; i < argc; i++)
			arguments.push_back(argv[i]);
	}

	void RefsReceived(BMessage* message) override
	{
		events.push_back("refs");
		entry_ref ref;
		// FindRef is asked for rising indexes until it fails, so the loop needs no count and keeps
		// the order of the message.
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			refs.push_back(std::string(ref.directory) + "/" + ref.name);
	}

	void ReadyToRun() override
	{
		events.push_back("ready");
		// The quit request makes Run return in the tests. It is posted from the last launch hook,
		// so the earlier events are already recorded by then.
		PostMessage(B_QUIT_REQUESTED);
	}

	std::vector<std::string> events;
	std::vector<std::string> arguments;
	std::vector<std::string> refs;
};

TEST(ApplicationTest, CommandLineFilesArriveOnceAsRefsAfterRun)
{
	char folder[] = "/tmp/kit-app-test-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	std::string first = std::string(folder) + "/one.txt";
	// The space in the name shows that a path is taken whole and not split into words.
	std::string second = std::string(folder) + "/two words.txt";
	std::ofstream(first) << "1";
	std::ofstream(second) << "2";

	// An option sits between two existing files: the files must come out as refs in this order,
	// and only the option may stay in argv.
	std::vector<std::string> arguments = {first, "--not-a-file", second};
	// The hook gets the address of a local vector, so it is reset before the test returns and no
	// later application sees these arguments.
	BPrivate::set_arguments_for_testing(&arguments);
	LaunchApp* app = new LaunchApp;
	// Nothing arrives before Run.
	BPrivate::wait_until([] { return false; }, 20000);
	EXPECT_TRUE(app->events.empty());
	app->Run();
	// The records are copied because deleting the application destroys them.
	std::vector<std::string> events = app->events;
	std::vector<std::string> refs = app->refs;
	std::vector<std::string> rest = app->arguments;
	delete app;
	BPrivate::set_arguments_for_testing(nullptr);
	unlink(first.c_str());
	unlink(second.c_str());
	rmdir(folder);

	// Two files give a single "refs" event, so both travel in one message.
	EXPECT_EQ(events, (std::vector<std::string>{"argv", "refs", "ready"}));
	EXPECT_EQ(refs, (std::vector<std::string>{first, second}));
	EXPECT_EQ(rest, (std::vector<std::string>{"--not-a-file"}));
}

TEST(ApplicationTest, NoArgumentsMeansNoRefsAndNoArgv)
{
	std::vector<std::string> none;
	BPrivate::set_arguments_for_testing(&none);
	LaunchApp* app = new LaunchApp;
	app->Run();
	// With no arguments the other two hooks are not called at all, not even with empty content.
	EXPECT_EQ(app->events, (std::vector<std::string>{"ready"}));
	delete app;
	BPrivate::set_arguments_for_testing(nullptr);
}

TEST(ApplicationTest, GetAppInfoNamesTheExecutableAndSignature)
{
	char folder[] = "/tmp/kit-app info-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	// No such file is created. The path only serves as the override, which is why rmdir later
	// finds an empty folder.
	std::string executable = std::string(folder) + "/Author";
	BPrivate::set_executable_path_for_testing(executable.c_str());
	BApplication* app = new BApplication(kSignature);
	EXPECT_EQ(be_app, app);
	app_info info;
	ASSERT_EQ(app->GetAppInfo(&info), B_OK);
	EXPECT_STREQ(info.ref.directory, folder);
	EXPECT_STREQ(info.ref.name, "Author");
	EXPECT_STREQ(info.signature, kSignature);
	EXPECT_EQ(app->GetAppInfo(nullptr), B_BAD_VALUE);
	delete app;
	BPrivate::set_executable_path_for_testing(nullptr);
	rmdir(folder);
	// Deleting the application must also reset the two globals that refer to it.
	EXPECT_EQ(be_app, nullptr);
	EXPECT_FALSE(be_app_messenger.IsValid());
}

// A window that logs what it handles and may refuse to quit.
class LogWindow : public BWindow {
public:
	LogWindow(const char* name, std::vector<std::string>* log, bool* deleted = nullptr) :
		BWindow(BRect(10, 10, 110, 110), name, B_TITLED_WINDOW, 0),
		fLog(log),
		fDeleted(deleted)
	{
	}

	~LogWindow() override
	{
		// The flag is optional, and it lives in the test because the window cannot be asked once
		// it is gone.
		if (fDeleted != nullptr)
			*fDeleted = true;
	}

	void MessageReceived(BMessage* message) override
	{
		// Four characters of the code and the closing NUL.
		char code[5];
		FormatTypeCode(message->what, code);
		fLog->push_back(std::string(Title()) + ":" + code);
	}

	bool QuitRequested() override
	{
		// The log tells a request that carries a "source" pointer from one that does not. The
		// current message may be null, so that is tested first.
		BMessage* message = CurrentMessage();
		bool fromButton = message != nullptr && message->HasPointer("source");
		fLog->push_back(std::string(Title()) + (fromButton ? ":quit?source" : ":quit?"));
		return allowQuit;
	}

	bool allowQuit = true;

private:
	std::vector<std::string>* fLog;
	bool* fDeleted;
};

TEST(ApplicationTest, QuitAsksEveryWindowThroughItsQueue)
{
	BApplication* app = new BApplication(kSignature);
	std::vector<std::string> log;
	bool firstDeleted = false;
	bool secondDeleted = false;
	LogWindow* first = new LogWindow("first", &log, &firstDeleted);
	LogWindow* second = new LogWindow("second", &log, &secondDeleted);
	first->Show();
	second->Show();
	first->PostMessage('befr');
	second->PostMessage('befr');
	// Only the application is asked here. It has to pass the question on to its windows, each
	// behind the 'befr' already waiting there.
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	app->Run();

	// Each window handled what was posted to it before it was asked, and
	// the request carried no "source".
	EXPECT_EQ(log,
		(std::vector<std::string>{"first:befr", "second:befr", "first:quit?", "second:quit?"}));
	EXPECT_TRUE(firstDeleted);
	EXPECT_TRUE(secondDeleted);
	EXPECT_EQ(app->CountWindows(), 0);
	delete app;
}

TEST(ApplicationTest, ARefusingWindowKeepsTheApplicationRunning)
{
	BApplication* app = new BApplication(kSignature);
	std::vector<std::string> log;
	bool deleted = false;
	LogWindow* window = new LogWindow("stubborn", &log, &deleted);
	window->allowQuit = false;
	window->Show();
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	// One log entry means that the window has been asked and has refused.
	ASSERT_TRUE(BPrivate::run_until([&] { return log.size() == 1; }));
	// Give the application a chance to (wrongly) go on.
	BPrivate::wait_until([] { return false; }, 50000);
	EXPECT_FALSE(BPrivate::app_is_quitting());
	EXPECT_FALSE(deleted);
	EXPECT_EQ(app->CountWindows(), 1);

	// Asked again, it agrees and the application quits.
	window->allowQuit = true;
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	app->Run();
	EXPECT_TRUE(deleted);
	// One entry for the refused request and one for the granted one, so each request asks the
	// window once.
	EXPECT_EQ(log.size(), 2u);
	delete app;
}

TEST(ApplicationTest, DeletingTheApplicationEndsLeftoverWindows)
{
	BApplication* app = new BApplication(kSignature);
	std::vector<std::string> log;
	bool deleted = false;
	LogWindow* window = new LogWindow("leftover", &log, &deleted);
	window->Show();
	// Run is never called. The empty log shows that the window is deleted without QuitRequested
	// being asked, so it could not refuse.
	delete app;
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(log.empty());
}

// Asks a real alert from a handler; the other window presses its button.
class AskingWindow : public BWindow {
public:
	AskingWindow(std::vector<std::string>* log) :
		BWindow(BRect(10, 10, 110, 110), "asker", B_TITLED_WINDOW, 0),
		fLog(log)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'ask ': {
				// This goes into the window's own queue before the alert opens, so "held" may only
				// be logged after this handler has returned and the answer has been recorded.
				PostMessage('held');
				other->PostMessage('othr');
				// The member is set before Go waits, because the other window reads it during the
				// wait to find the button. It is cleared afterwards since an answered alert no
				// longer exists.
				alert = new BAlert(
					"", "Go on?", "No", "Yes", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
				int32 answer = alert->Go();
				alert = nullptr;
				fLog->push_back("answer " + std::to_string(answer));
				break;
			}
			case 'held':
				fLog->push_back("held");
				break;
			default:
				BWindow::MessageReceived(message);
		}
	}

	BWindow* other = nullptr;
	BAlert* alert = nullptr;

private:
	std::vector<std::string>* fLog;
};

class PressingWindow : public BWindow {
public:
	PressingWindow(std::vector<std::string>* log, AskingWindow* asker) :
		BWindow(BRect(200, 10, 300, 110), "presser", B_TITLED_WINDOW, 0),
		fLog(log),
		fAsker(asker)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'othr') {
			BWindow::MessageReceived(message);
			return;
		}
		// This runs while the asker is still inside Go, which is what makes its alert pointer
		// usable here. Button 1 is "Yes", so Go returns 1.
		fLog->push_back("other window served");
		// Press "Yes" as a user would.
		BButton* yes = fAsker->alert->ButtonAt(1);
		QTest::mouseClick(BPrivate::view_focus_widget(yes), Qt::LeftButton);
	}

private:
	std::vector<std::string>* fLog;
	AskingWindow* fAsker;
};

TEST(ApplicationTest, AHandlerBlockedInAnAlertHoldsItsQueueButNotOthers)
{
	BApplication* app = new BApplication(kSignature);
	std::vector<std::string> log;
	AskingWindow* asker = new AskingWindow(&log);
	PressingWindow* presser = new PressingWindow(&log, asker);
	// Each window needs the other, so this link is set after both exist and before 'ask ' is
	// posted.
	asker->other = presser;
	asker->Show();
	presser->Show();
	asker->PostMessage('ask ');
	ASSERT_TRUE(BPrivate::run_until([&] { return log.size() == 3; }));
	EXPECT_EQ(log, (std::vector<std::string>{"other window served", "answer 1", "held"}));
	delete app;
}

TEST(ApplicationTest, ScriptedAlertsAnswerAndRecord)
{
	BApplication* app = new BApplication(kSignature);
	BPrivate::ScriptedAlerts responder;
	// Expectations are used up in order, one per alert. "Second?" meets a different text and
	// "Third?" asks for button 5 of two, so both fall back to 0 and count as failures. The fourth
	// alert finds no expectation left and is the third failure.
	responder.Expect("First?", 1);
	responder.Expect("Second?", 0);
	responder.Expect("Third?", 5);

	struct Row {
		const char* text;
		int32 expected;
	};
	const Row rows[] = {
		{"First?", 1},
		{"Not what was expected", 0},
		{"Third?", 0},
		{"One too many", 0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.text);
		BAlert* alert = new BAlert(
			"title", row.text, "Continue", "Stop", nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
		EXPECT_EQ(alert->Go(), row.expected);
	}
	EXPECT_EQ(responder.Shown(), 4);
	// The mismatched "Second?" was consumed too, otherwise one would remain.
	EXPECT_EQ(responder.Remaining(), 0);
	ASSERT_EQ(responder.Failures().size(), 3u);
	const BPrivate::SeenAlert* last = responder.Last();
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->title, "title");
	EXPECT_EQ(last->buttons, (std::vector<std::string>{"Continue", "Stop"}));
	EXPECT_EQ(last->type, B_STOP_ALERT);
	EXPECT_EQ(responder.Seen()[0].answer, 1);
	// Answered alerts are gone.
	EXPECT_EQ(app->CountWindows(), 0);
	delete app;
}

TEST(ApplicationTest, AnAnswererAnswersWhatNoExpectationCovers)
{
	BApplication* app = new BApplication(kSignature);
	BPrivate::ScriptedAlerts responder;
	responder.Expect("Expected?", 0);
	std::vector<std::string> asked;
	responder.SetAnswerer([&](const BPrivate::SeenAlert& alert) {
		asked.push_back(alert.text);
		// The default picks the last button: three buttons give 3 - 1 = 2. The answer 7 lies
		// outside 0 to 2, so Go returns 0 and a failure is recorded.
		return alert.text == "Out of range?" ? 7 : (int32)alert.buttons.size() - 1;
	});

	struct Row {
		const char* text;
		int32 expected;
	};
	const Row rows[] = {
		{"Expected?", 0},
		{"Anything?", 2},
		{"Out of range?", 0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.text);
		BAlert* alert = new BAlert("", row.text, "A", "B", "C");
		EXPECT_EQ(alert->Go(), row.expected);
	}
	// "Expected?" is absent because a matching expectation is used before the answerer is
	// consulted.
	EXPECT_EQ(asked, (std::vector<std::string>{"Anything?", "Out of range?"}));
	ASSERT_EQ(responder.Failures().size(), 1u);
	EXPECT_EQ(responder.Failures()[0], "answer 7 to \"Out of range?\", which has 3 button(s)");
	EXPECT_EQ(responder.Shown(), 3);
	EXPECT_EQ(app->CountWindows(), 0);
	delete app;
}

} // namespace
