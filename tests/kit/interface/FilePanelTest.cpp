/*
 * Drives BFilePanel in two ways, through the file_panel_choose and file_panel_cancel hooks and
 * through the QFileDialog it shows, and checks the messages its target gets. The fixture gives
 * each test a new temporary folder with three files and a running RecordingLooper as target. An
 * accepted choice is posted to that looper's queue, so tests call WaitForMessages before reading
 * received. TearDown quits the looper, checks that no panel dialog is left and removes the folder,
 * so panels have to be destroyed by the end of the test body.
 */
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const uint32 kMsgOwnSave = 'osav';
const uint32 kMsgOwnOpen = 'oopn';

// Keeps a copy of every message its queue hands it.
class RecordingLooper : public BLooper {
public:
	RecordingLooper() :
		BLooper("panel target")
	{
	}

	// Storing a copy keeps the contents readable after the handler returns, and the entries stay
	// in the order they were handled.
	void MessageReceived(BMessage* message) override { received.push_back(*message); }

	// A reference to an element is good only until the next message is appended or the vector is
	// cleared.
	std::vector<BMessage> received;
};

// The panel's dialogs are the top-level QFileDialogs tagged with its address.
QFileDialog* dialogOf(BFilePanel* panel)
{
	// The search goes on after a match so that a second dialog with the same tag is reported. The
	// result is null while the panel has no dialog.
	QFileDialog* found = nullptr;
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
		// A dialog without the property yields 0 here, which cannot equal the address of an
		// existing panel.
		if (dialog != nullptr
			&& dialog->property("BFilePanel").value<quintptr>() == (quintptr)panel) {
			EXPECT_EQ(found, nullptr) << "two dialogs for one panel";
			found = dialog;
		}
	}
	return found;
}

// Presses the dialog's Save or Open button, once it takes a press.
void pressAccept(QFileDialog* dialog)
{
	// The lookup relies on the object names inside Qt's own dialog; a native dialog would have no
	// such children.
	QDialogButtonBox* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
	ASSERT_NE(box, nullptr);
	QPushButton* button =
		box->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
																	: QDialogButtonBox::Open);
	ASSERT_NE(button, nullptr);
	// The button can be disabled for a while, and click() on a disabled button does nothing, so
	// the press waits. A failed ASSERT leaves only this helper; the calling test carries on and
	// then fails in its own wait.
	ASSERT_TRUE(BPrivate::run_until([&] { return button->isEnabled(); }));
	button->click();
}

int countPanelDialogs()
{
	// Any tagged dialog counts, whichever panel it belongs to, so leftovers are found even after
	// their panel has been deleted.
	int count = 0;
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		if (qobject_cast<QFileDialog*>(widget) != nullptr
			&& widget->property("BFilePanel").isValid())
			count++;
	}
	return count;
}

std::string refPath(const entry_ref& ref)
{
	BPath path(&ref);
	// A ref that gives no valid path becomes an empty string, so a comparison with a real folder
	// fails with a readable message.
	return path.InitCheck() == B_OK ? path.Path() : std::string();
}

class FilePanelTest : public testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp writes the final name into this buffer, so it has to be a writable array and not
		// a pointer to a literal.
		char pattern[] = "/tmp/file-panel-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		// The folder passes through BPath, as refPath's results do, so that both sides of later
		// comparisons are spelled alike. It must be stored before the loop below, since Path()
		// builds on it.
		BPath normalized(pattern);
		fFolder = normalized.Path();
		for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
			FILE* file = fopen(Path(name).c_str(), "w");
			ASSERT_NE(file, nullptr);
			fputs("text\n", file);
			fclose(file);
		}
		fLooper = new RecordingLooper;
		fLooper->Run();
		// fLooper is a plain pointer that is no longer usable once the looper has quit. This
		// messenger is what tells whether the looper is still there.
		fTarget = BMessenger(fLooper);
	}

	void TearDown() override
	{
		// Validity is tested first because a test may have ended the looper already, and fLooper
		// must not be touched then. Quit is called with the looper locked.
		if (fTarget.IsValid() && fLooper->Lock())
			fLooper->Quit();
		BPrivate::run_until([&] { return !fTarget.IsValid(); });
		EXPECT_EQ(countPanelDialogs(), 0) << "a panel's dialog was left behind";
		// The folder name is still empty if SetUp failed to create the directory, and then there
		// is nothing to remove.
		if (!fFolder.empty()) {
			// FTW_DEPTH visits the contents before the folder that holds them, so each folder is
			// empty when remove reaches it. FTW_PHYS keeps the walk from following symbolic links
			// out of the test folder.
			nftw(
				fFolder.c_str(),
				[](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
				16, FTW_DEPTH | FTW_PHYS);
		}
	}

	std::string Path(const std::string& leaf) const { return fFolder + "/" + leaf; }

	bool WaitForMessages(size_t count)
	{
		// The wait ends at count or more, so a test that needs an exact number must check the size
		// as well. fLooper is read on each call, which lets a test replace the looper.
		return BPrivate::run_until([&] { return fLooper->received.size() >= count; });
	}

	std::string fFolder;
	RecordingLooper* fLooper = nullptr;
	BMessenger fTarget;
};

TEST_F(FilePanelTest, SavePanelSendsFolderAndNameThroughTheTargetsQueue)
{
	struct Row {
		const char* label;
		// Null selects the panel's standard message; otherwise this points to a message that has
		// to outlive the panel's use of it.
		BMessage* own;
		uint32 expected;
	};
	BMessage own(kMsgOwnSave);
	own.AddInt32("extra", 7);
	std::vector<Row> rows = {
		{"standard message", nullptr, B_SAVE_REQUESTED},
		{"own message", &own, kMsgOwnSave},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		// All rows share the looper, so the previous row's message has to go before index 0 can
		// mean this row's.
		fLooper->received.clear();
		BFilePanel panel(B_SAVE_PANEL, &fTarget, nullptr, 0, true, row.own);
		EXPECT_EQ(panel.PanelMode(), B_SAVE_PANEL);
		panel.Show();
		ASSERT_TRUE(panel.IsShowing());
		EXPECT_EQ(BPrivate::last_file_panel(), &panel);

		ASSERT_EQ(BPrivate::file_panel_choose(&panel, Path("new file").c_str()), B_OK);
		// Nothing is handled before the target's queue is served.
		EXPECT_TRUE(fLooper->received.empty());
		ASSERT_TRUE(WaitForMessages(1));
		ASSERT_EQ(fLooper->received.size(), 1u);
		const BMessage& message = fLooper->received[0];
		EXPECT_EQ(message.what, row.expected);
		entry_ref directory;
		ASSERT_EQ(message.FindRef("directory", &directory), B_OK);
		EXPECT_EQ(refPath(directory), fFolder);
		// The chosen path is split at its last slash: the folder arrives as the "directory" ref
		// and "new file" as a plain string, since the file need not exist yet.
		EXPECT_STREQ(message.GetString("name", ""), "new file");
		if (row.own != nullptr) {
			// The extra field shows that the caller's message is sent with its other fields
			// intact, and the folder and name added to it.
			EXPECT_EQ(message.GetInt32("extra", 0), 7);
		}
		EXPECT_FALSE(panel.IsShowing());

		entry_ref shown;
		// No folder was ever set on this panel, so the accepted choice is what made fFolder its
		// current directory.
		panel.GetPanelDirectory(&shown);
		EXPECT_EQ(refPath(shown), fFolder);
	}
	EXPECT_EQ(BPrivate::last_file_panel(), nullptr);
}

TEST_F(FilePanelTest, RefusedSaveChoicesSendNothing)
{
	struct Row {
		const char* label;
		std::string path;
		status_t status;
	};
	// A newline separates choices, so the second row offers two names, which a save panel cannot
	// accept.
	std::vector<Row> rows = {
		{"folder that does not exist", Path("missing/name"), B_ENTRY_NOT_FOUND},
		{"two names", Path("a") + "\n" + Path("b"), B_BAD_VALUE},
		{"no name", "", B_BAD_VALUE},
	};
	BFilePanel panel(B_SAVE_PANEL, &fTarget);
	panel.Show();
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		EXPECT_EQ(BPrivate::file_panel_choose(&panel, row.path.c_str()), row.status);
		EXPECT_TRUE(panel.IsShowing());
	}
	// The marker uses the same queue as the panel's messages. Anything a refused choice had sent
	// would stand ahead of it, so finding the marker alone proves that nothing was sent.
	BMessenger(fLooper).SendMessage('mark');
	ASSERT_TRUE(WaitForMessages(1));
	ASSERT_EQ(fLooper->received.size(), 1u);
	EXPECT_EQ(fLooper->received[0].what, (uint32)'mark');
}

TEST_F(FilePanelTest, OpenPanelSendsOneRefPerChosenFile)
{
	struct Row {
		const char* label;
		bool multiple;
		const char* choice;
		status_t status;
		std::vector<std::string> refs;
	};
	// The names are relative to the test folder, and refs lists what should arrive, in order. One
	// bad entry refuses the whole choice: "one.txt" is not sent when "missing.txt" comes with it.
	std::vector<Row> rows = {
		{"one file", true, "one.txt", B_OK, {"one.txt"}},
		{"three files", true, "one.txt\ntwo.txt\nthree.txt", B_OK,
			{"one.txt", "two.txt", "three.txt"}},
		{"empty lines skipped", true, "\none.txt\n\ntwo.txt\n", B_OK, {"one.txt", "two.txt"}},
		{"one file, single selection", false, "two.txt", B_OK, {"two.txt"}},
		{"two files, single selection", false, "one.txt\ntwo.txt", B_BAD_VALUE, {}},
		{"missing file", true, "one.txt\nmissing.txt", B_ENTRY_NOT_FOUND, {}},
		{"nothing chosen", true, "\n", B_BAD_VALUE, {}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fLooper->received.clear();
		BFilePanel panel(B_OPEN_PANEL, &fTarget, nullptr, 0, row.multiple);
		panel.Show();
		std::string choice;
		// Puts the folder before each non-empty line and leaves empty lines empty. For
		// "\none.txt\n" the first newline is copied alone, then 'o' follows a newline and gets the
		// folder and a slash, giving an empty line and then one full path.
		for (char c : std::string(row.choice)) {
			if (choice.empty() || choice.back() == '\n')
				choice += c == '\n' ? "" : fFolder + "/";
			choice += c;
		}
		ASSERT_EQ(BPrivate::file_panel_choose(&panel, choice.c_str()), row.status);
		if (row.status != B_OK) {
			// A refused choice leaves the panel up, and nothing arrives.
			EXPECT_TRUE(panel.IsShowing());
			BMessenger(fLooper).SendMessage('mark');
			ASSERT_TRUE(WaitForMessages(1));
			EXPECT_EQ(fLooper->received[0].what, (uint32)'mark');
			continue;
		}
		ASSERT_TRUE(WaitForMessages(1));
		const BMessage& message = fLooper->received[0];
		EXPECT_EQ(message.what, (uint32)B_REFS_RECEIVED);
		std::vector<std::string> got;
		entry_ref ref;
		// FindRef fails at the first index past the end, which stops the loop without asking for
		// the count.
		for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++)
			got.push_back(ref.name);
		EXPECT_EQ(got, row.refs);
		ASSERT_EQ(message.FindRef("refs", &ref), B_OK);
		EXPECT_EQ(std::string(ref.directory), fFolder);
		EXPECT_FALSE(panel.IsShowing());
	}
}

TEST_F(FilePanelTest, HideWhenDoneAndCancel)
{
	BMessage own(kMsgOwnOpen);
	// The final false turns off hiding after a choice, and the false before it keeps the panel
	// from being modal.
	BFilePanel staying(B_OPEN_PANEL, &fTarget, nullptr, 0, true, nullptr, nullptr, false, false);
	staying.SetMessage(&own);
	staying.SetPanelDirectory(fFolder.c_str());
	staying.Show();
	ASSERT_EQ(BPrivate::file_panel_choose(&staying, Path("one.txt").c_str()), B_OK);
	EXPECT_TRUE(staying.IsShowing());
	ASSERT_TRUE(WaitForMessages(1));
	EXPECT_EQ(fLooper->received[0].what, kMsgOwnOpen);

	// The real dialog keeps showing after an accepted choice too.
	QFileDialog* dialog = dialogOf(&staying);
	ASSERT_NE(dialog, nullptr);
	QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(name, nullptr);
	// A bare name is resolved against the dialog's folder, which is why the panel directory was
	// set before showing.
	name->setText("two.txt");
	pressAccept(dialog);
	ASSERT_TRUE(WaitForMessages(2));
	EXPECT_TRUE(staying.IsShowing());
	entry_ref ref;
	ASSERT_EQ(fLooper->received[1].FindRef("refs", &ref), B_OK);
	EXPECT_STREQ(ref.name, "two.txt");

	// Cancelling only hides; the standard message comes back after SetMessage(null).
	staying.SetMessage(nullptr);
	ASSERT_EQ(BPrivate::file_panel_cancel(&staying), B_OK);
	EXPECT_FALSE(staying.IsShowing());
	staying.Show();
	dialog->reject();
	EXPECT_FALSE(staying.IsShowing());
	// The panel is hidden at this point, yet a choice made through the hook is still sent.
	ASSERT_EQ(BPrivate::file_panel_choose(&staying, Path("three.txt").c_str()), B_OK);
	BMessenger(fLooper).SendMessage('mark');
	// Two messages came from the earlier choices, so index 2 is the next one sent. Finding the new
	// choice there and the marker at 3 shows that neither way of cancelling sent anything.
	ASSERT_TRUE(WaitForMessages(4));
	EXPECT_EQ(fLooper->received[2].what, (uint32)B_REFS_RECEIVED);
	EXPECT_EQ(fLooper->received[3].what, (uint32)'mark');
	EXPECT_EQ(fLooper->received.size(), 4u);

	EXPECT_EQ(BPrivate::file_panel_cancel(nullptr), B_BAD_VALUE);
	EXPECT_EQ(BPrivate::file_panel_choose(nullptr, "x"), B_BAD_VALUE);
	EXPECT_EQ(BPrivate::file_panel_choose(&staying, nullptr), B_BAD_VALUE);
}

TEST_F(FilePanelTest, TargetThatHasGoneIsHarmless)
{
	BFilePanel panel(B_SAVE_PANEL, &fTarget);
	EXPECT_EQ(panel.Messenger(), fTarget);
	panel.Show();
	// From here fLooper points to a looper that is going away; only fTarget may be asked about it
	// until a new looper is assigned below.
	fLooper->Lock();
	fLooper->Quit();
	ASSERT_TRUE(BPrivate::run_until([&] { return !fTarget.IsValid(); }));
	EXPECT_EQ(BPrivate::file_panel_choose(&panel, Path("name").c_str()), B_BAD_PORT_ID);
	// The choice counts as made even though delivery failed, so the panel hides, unlike after a
	// refused choice.
	EXPECT_FALSE(panel.IsShowing());

	// A new target takes the next choice.
	fLooper = new RecordingLooper;
	fLooper->Run();
	// Both fixture fields are replaced, so WaitForMessages watches the new looper and TearDown
	// ends it.
	fTarget = BMessenger(fLooper);
	panel.SetTarget(fTarget);
	panel.Show();
	ASSERT_EQ(BPrivate::file_panel_choose(&panel, Path("name").c_str()), B_OK);
	ASSERT_TRUE(WaitForMessages(1));
	EXPECT_STREQ(fLooper->received[0].GetString("name", ""), "name");
}

TEST_F(FilePanelTest, NullTargetIsTheApplication)
{
	BFilePanel panel;
	EXPECT_EQ(panel.PanelMode(), B_OPEN_PANEL);
	// With no arguments the panel opens files and sends to be_app_messenger.
	EXPECT_EQ(panel.Messenger(), be_app_messenger);
}

TEST_F(FilePanelTest, StartFolder)
{
	const char* oldHome = getenv("HOME");
	// The text is copied at once, because the pointer from getenv may not survive the setenv
	// below.
	std::string savedHome = oldHome != nullptr ? oldHome : "";
	// A panel without a start folder begins in the home folder, so HOME is pointed at the test
	// folder. The change affects the whole process and is undone at the end.
	setenv("HOME", fFolder.c_str(), 1);
	entry_ref shown;
	{
		BFilePanel panel(B_OPEN_PANEL, &fTarget);
		panel.GetPanelDirectory(&shown);
	}
	EXPECT_EQ(refPath(shown), fFolder);

	// An explicit start folder wins; a missing one falls back to home.
	mkdir(Path("sub").c_str(), 0755);
	entry_ref sub;
	ASSERT_EQ(get_ref_for_path(Path("sub").c_str(), &sub), B_OK);
	entry_ref missing;
	// Making a ref for a path whose last part does not exist succeeds, which is how a panel can be
	// handed a start folder that is not there.
	ASSERT_EQ(get_ref_for_path(Path("missing").c_str(), &missing), B_OK);
	{
		BFilePanel panel(B_OPEN_PANEL, &fTarget, &sub);
		panel.GetPanelDirectory(&shown);
		EXPECT_EQ(refPath(shown), Path("sub"));
		panel.Show();
		// The dialog exists only after Show, so the earlier checks ask the panel itself and this
		// one looks at the dialog.
		EXPECT_EQ(dialogOf(&panel)->directory().absolutePath().toStdString(), Path("sub"));
		panel.SetPanelDirectory(fFolder.c_str());
		// A new folder reaches the visible dialog at once, with no second Show.
		EXPECT_EQ(dialogOf(&panel)->directory().absolutePath().toStdString(), fFolder);
		// This path names a file rather than a folder, and the panel's directory is still fFolder
		// afterwards.
		panel.SetPanelDirectory(Path("one.txt").c_str());
		panel.GetPanelDirectory(&shown);
		EXPECT_EQ(refPath(shown), fFolder);
		panel.SetPanelDirectory(&sub);
		panel.GetPanelDirectory(&shown);
		EXPECT_EQ(refPath(shown), Path("sub"));
	}
	{
		BFilePanel panel(B_OPEN_PANEL, &fTarget, &missing);
		panel.GetPanelDirectory(&shown);
		EXPECT_EQ(refPath(shown), fFolder);
	}
	// A variable that was not set before is removed again, since an empty HOME is not the same as
	// none.
	if (oldHome != nullptr)
		setenv("HOME", savedHome.c_str(), 1);
	else
		unsetenv("HOME");
}

TEST_F(FilePanelTest, RealDialogSavesTheProposedName)
{
	BFilePanel panel(B_SAVE_PANEL, &fTarget);
	panel.SetPanelDirectory(fFolder.c_str());
	panel.SetSaveText("Exported Product Entry");
	panel.Show();
	QFileDialog* dialog = dialogOf(&panel);
	ASSERT_NE(dialog, nullptr);
	// Qt's own dialog on the offscreen platform, with the title, the start
	// folder and the proposed name the panel gives any dialog.
	EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
	EXPECT_EQ(dialog->windowTitle().toStdString(), "Save");
	EXPECT_EQ(dialog->directory().absolutePath().toStdString(), fFolder);
	EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
	EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
	QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(name, nullptr);
	// The proposed name was set before Show, when the panel had no dialog yet, so it had to be
	// kept and applied when the dialog was made.
	EXPECT_EQ(name->text().toStdString(), "Exported Product Entry");

	pressAccept(dialog);
	ASSERT_TRUE(WaitForMessages(1));
	const BMessage& message = fLooper->received[0];
	EXPECT_EQ(message.what, (uint32)B_SAVE_REQUESTED);
	entry_ref directory;
	ASSERT_EQ(message.FindRef("directory", &directory), B_OK);
	EXPECT_EQ(refPath(directory), fFolder);
	EXPECT_STREQ(message.GetString("name", ""), "Exported Product Entry");
	EXPECT_FALSE(panel.IsShowing());

	// A new proposal reaches the dialog that is already made.
	panel.SetSaveText("Second");
	panel.Show();
	// The same line edit is read again, which works because the panel keeps its dialog between
	// showings.
	EXPECT_EQ(name->text().toStdString(), "Second");
}

// A path typed into the real dialog's name field and taken with Enter is
// sent however many of its folders are missing, so that the target can
// tell the user; nothing is created.
TEST_F(FilePanelTest, RealDialogSendsAPathWhoseFoldersAreMissing)
{
	struct Row {
		const char* label;
		const char* typed;
		const char* folder;
	};
	// Both paths are appended to the test folder. In the second row "/no/such/out.txt" must arrive
	// with the folder ending in "/no/such" as the directory and "out.txt" as the name.
	const Row rows[] = {
		{"one level missing", "/no/out.txt", "/no"},
		{"two levels missing", "/no/such/out.txt", "/no/such"},
		{"three levels missing", "/no/such/place/out.txt", "/no/such/place"},
	};
	BFilePanel panel(B_SAVE_PANEL, &fTarget);
	panel.SetPanelDirectory(fFolder.c_str());
	for (const Row& row : rows) {
		SCOPED_TRACE(row.label);
		fLooper->received.clear();
		panel.Show();
		QFileDialog* dialog = dialogOf(&panel);
		ASSERT_NE(dialog, nullptr);
		QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
		ASSERT_NE(name, nullptr);
		// The keys below stand for a user's typing, so the dialog has to be the active window
		// first.
		ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
		// The dialog is reused from row to row, so text left in the field would be joined to the
		// new path.
		name->clear();
		QTest::keyClicks(name, QString::fromStdString(fFolder + row.typed));
		QTest::keyClick(name, Qt::Key_Return);
		ASSERT_TRUE(WaitForMessages(1));
		const BMessage& message = fLooper->received[0];
		EXPECT_EQ(message.what, (uint32)B_SAVE_REQUESTED);
		entry_ref directory;
		ASSERT_EQ(message.FindRef("directory", &directory), B_OK);
		EXPECT_EQ(refPath(directory), fFolder + row.folder);
		EXPECT_STREQ(message.GetString("name", ""), "out.txt");
		EXPECT_FALSE(panel.IsShowing());
		struct stat info;
		// "no" is the topmost missing folder in every row, so if it is absent, none of the deeper
		// ones was created either.
		EXPECT_NE(stat(Path("no").c_str(), &info), 0);
	}
}

// Typing a path shows the name field's completion list; taking the path
// with Enter closes it with the dialog, so that it cannot swallow the next
// click in another window.
TEST_F(FilePanelTest, RealDialogLeavesNoCompletionListBehind)
{
	BFilePanel panel(B_SAVE_PANEL, &fTarget);
	panel.SetPanelDirectory(fFolder.c_str());
	panel.Show();
	QFileDialog* dialog = dialogOf(&panel);
	ASSERT_NE(dialog, nullptr);
	QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(name, nullptr);
	ASSERT_NE(name->completer(), nullptr);
	QAbstractItemView* list = name->completer()->popup();
	ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
	name->clear();
	// "t" begins both "two.txt" and "three.txt", so the list has entries to show, while no file
	// has the typed name itself.
	QTest::keyClicks(name, QString::fromStdString(Path("t")));
	ASSERT_TRUE(BPrivate::run_until([&] { return list->isVisible(); }))
		<< "no completion list to test with";

	// The keyboard goes to the list while it shows, as it does for a user.
	QWidget* keys = QApplication::activePopupWidget();
	// If no popup is active the key goes to the name field, so the test still presses Enter.
	QTest::keyClick(keys != nullptr ? keys : name, Qt::Key_Return);
	ASSERT_TRUE(BPrivate::run_until([&] { return !panel.IsShowing(); }));
	EXPECT_FALSE(list->isVisible());
	EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(FilePanelTest, RealDialogOpensSeveralFiles)
{
	// The last argument makes this panel modal, which the dialog shows as Qt::ApplicationModal;
	// the true before the two nulls allows several files.
	BFilePanel panel(B_OPEN_PANEL, &fTarget, nullptr, 0, true, nullptr, nullptr, true);
	panel.SetPanelDirectory(fFolder.c_str());
	panel.Show();
	QFileDialog* dialog = dialogOf(&panel);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
	EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
	QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
	ASSERT_NE(name, nullptr);
	// Qt's dialog takes several names from one field when each is in double quotes. They must come
	// back as separate refs in the order typed.
	name->setText("\"one.txt\" \"three.txt\"");
	pressAccept(dialog);
	ASSERT_TRUE(WaitForMessages(1));
	std::vector<std::string> got;
	entry_ref ref;
	for (int32 i = 0; fLooper->received[0].FindRef("refs", i, &ref) == B_OK; i++) {
		EXPECT_EQ(std::string(ref.directory), fFolder);
		got.push_back(ref.name);
	}
	EXPECT_EQ(got, (std::vector<std::string>{"one.txt", "three.txt"}));
	EXPECT_FALSE(panel.IsShowing());
}

TEST_F(FilePanelTest, OneDialogReusedAndClosedWithThePanel)
{
	// The panel is on the heap so that the test can delete it while it is showing and then look at
	// what remains.
	BFilePanel* panel = new BFilePanel(B_SAVE_PANEL, &fTarget);
	EXPECT_FALSE(panel->IsShowing());
	// No dialog is made until the first Show, so a panel that is only constructed has none.
	EXPECT_EQ(dialogOf(panel), nullptr);
	panel->Show();
	QFileDialog* first = dialogOf(panel);
	ASSERT_NE(first, nullptr);
	panel->Hide();
	EXPECT_FALSE(panel->IsShowing());
	panel->Show();
	// Hiding keeps the dialog, and showing again must reuse it rather than make a second one.
	EXPECT_EQ(dialogOf(panel), first);
	EXPECT_TRUE(first->isVisible());
	EXPECT_EQ(BPrivate::last_file_panel(), panel);

	// Deleting a shown panel closes its dialog.
	delete panel;
	EXPECT_EQ(BPrivate::last_file_panel(), nullptr);
	EXPECT_EQ(countPanelDialogs(), 0);
}

} // namespace
