// pelcor-screenshots FOLDER: writes pictures of the author window, the
// administration window, the name request, the small widgets and the save
// panel into FOLDER, each at its real size and three times larger, pixel
// for pixel, to check for clipping. The windows work on a scratch Remitto
// file with sample data in a scratch folder, removed at the end, which
// also takes Qt's settings; nothing else is written. Runs on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.

#include <AdminTexts.h>
#include <AdminWindow.h>
#include <AppDefs.h>
#include <AppResources.h>
#include <Application.h>
#include <AuthorWindow.h>
#include <DigitText.h>
#include <EditText.h>
#include <FilePanel.h>
#include <GrayLabel.h>
#include <List.h>
#include <Looper.h>
#include <Messenger.h>
#include <Pictures.h>
#include <ProductEntry.h>
#include <SimpleRequest.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

const char kUsage[] = "usage: pelcor-screenshots FOLDER";
const bigtime_t kTimeout = 10000000;

std::string gFolder;
int gFailures = 0;

void fail(const char* what)
{
	fprintf(stderr, "pelcor-screenshots: %s\n", what);
	gFailures++;
}

// Saves NAME.png and NAME-3x.png through picture(path, scale) once what
// it pictures is on screen.
void save(const char* name, const std::function<status_t(const char*, int32)>& picture)
{
	std::string path = gFolder + "/" + name;
	status_t status = picture((path + ".png").c_str(), 1);
	if (status == B_OK)
		status = picture((path + "-3x.png").c_str(), 3);
	if (status == B_TIMED_OUT || status == B_NAME_NOT_FOUND) {
		fail((std::string(name) + ": the window did not appear").c_str());
		return;
	}
	if (status != B_OK) {
		fail((path + ".png: cannot be written").c_str());
		return;
	}
	printf("%s.png\n", path.c_str());
}

void save(const char* name, const BWindow* window)
{
	save(name, [window](const char* path, int32 scale) {
		return BPrivate::save_window_picture(window, path, scale);
	});
}

// Ends a window as its owner would and waits until it is gone.
void quitWindow(BWindow* window)
{
	BMessenger messenger(window);
	if (window->Lock())
		window->Quit();
	BPrivate::run_until([&] { return !messenger.IsValid(); }, kTimeout);
}

// Receives what the author window tells its owner, and keeps the program
// running when asked to quit.
class Owner : public BLooper {
public:
	Owner() :
		BLooper("owner")
	{
	}
	bool QuitRequested() override { return false; }
};

ProductEntry* sampleEntry(const char* name, const char* range)
{
	ProductEntry* entry = new ProductEntry;
	entry->name = name;
	entry->author = "Jane Example";
	entry->comment = "Version 2.1, Intel and PPC";
	entry->productCode = "COOL";
	entry->userPrice = 20;
	entry->userExtension = range;
	entry->sitePrice = 300;
	entry->worldPrice = 4000;
	return entry;
}

void authorWindow(BLooper* owner)
{
	BList* list = new BList;
	ProductEntry* entry = sampleEntry("Cool App", "1-9/20,10-49/15");
	entry->codeRequired = 1;
	list->AddItem(entry);
	list->AddItem(sampleEntry("Tool", ""));
	AuthorWindow* window = new AuthorWindow(owner, list);
	window->Show();
	// The form is filled from the marked product in the window's turn.
	bool filled = BPrivate::run_until(
		[&] {
			bool shown = false;
			if (window->Lock()) {
				BTextView* author = dynamic_cast<BTextView*>(window->FindView("author"));
				shown = author != nullptr && author->TextLength() > 0;
				window->Unlock();
			}
			return shown;
		},
		kTimeout);
	if (!filled)
		fail("author-window: the form shows no product");
	save("author-window", window);
	quitWindow(window);
	ProductEntry::DeleteList(list);
}

void adminWindow()
{
	const char rates[] = "US-Dollar-(USD)-1.00,Euro-(EUR)-0.92,British-Pound-(GBP)-0.79,"
						 "Japanese-Yen-(JPY)-151.20,Swiss-Franc-(CHF)-0.88";
	if (ReplaceAppRsrc(kAdminTextType, kFirstAdminTextId, rates, sizeof(rates)) != B_OK) {
		fail("the scratch Remitto file cannot be written");
		return;
	}
	BWindow* parent = new BWindow(BRect(40, 40, 440, 340), "Parent", B_TITLED_WINDOW, 0);
	parent->Show();
	AdminWindow* admin = new AdminWindow(parent);
	admin->Show();
	save("admin-window", admin);
	quitWindow(admin);
	quitWindow(parent);
}

void widgetForm()
{
	BWindow* window = new BWindow(
		BRect(100, 80, 450, 250), "Widgets", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	BView* background = new BView(window->Bounds(), "", B_FOLLOW_NONE, B_WILL_DRAW);
	window->AddChild(background);
	background->SetViewColor(238, 238, 238, 0);
	const char* labels[] = {"Author:", "Comment:", "Single User:", "Site:", "World:", "Code:"};
	BRect labelFrame(10, 18, 64, 32);
	for (const char* text : labels) {
		background->AddChild(new GrayLabel(labelFrame, "", text));
		labelFrame.OffsetBy(0, 22);
	}
	background->AddChild(new EditText(BRect(70, 16, 324, 35), "author", "Your Name", false));
	background->AddChild(
		new EditText(BRect(70, 38, 324, 57), "comment", "Version 1.0 (or whatever)", false));
	background->AddChild(new EditText(BRect(70, 60, 130, 79), "single", "1-9/20", false));
	background->AddChild(new DigitText(BRect(70, 82, 130, 101), "site", "1500"));
	background->AddChild(new DigitText(BRect(70, 104, 130, 123), "world", "25000"));
	background->AddChild(new EditText(BRect(70, 126, 130, 145), "code", "XXYY", true));
	window->Show();
	save("widgets-fields", window);
	quitWindow(window);
}

void requestDialog()
{
	char buffer[128];
	SimpleRequest* dialog =
		new SimpleRequest(nullptr, "New product name:", "Cool App", buffer, sizeof(buffer), 31);
	// Shown as Go shows it; Go would then wait for the answer.
	dialog->Show();
	save("widgets-request", dialog);
	BMessenger messenger(dialog);
	dialog->PostMessage(B_QUIT_REQUESTED);
	BPrivate::run_until([&] { return !messenger.IsValid(); }, kTimeout);
}

void savePanel(const std::filesystem::path& folder)
{
	std::filesystem::create_directory(folder);
	for (const char* name : {"Cool App.txt", "Tool.txt", "Notes"})
		std::ofstream(folder / name);
	BMessenger target(be_app);
	BFilePanel panel(B_SAVE_PANEL, &target);
	panel.SetPanelDirectory(folder.string().c_str());
	panel.SetSaveText("Exported Product Entry");
	panel.Show();
	save("save-panel", [&panel](const char* path, int32 scale) {
		return BPrivate::save_file_panel_picture(&panel, path, scale, 3);
	});
	panel.Hide();
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2 || strcmp(argv[1], "--help") == 0) {
		fprintf(argc == 2 ? stdout : stderr, "%s\n", kUsage);
		return argc == 2 ? 0 : 2;
	}
	gFolder = argv[1];
	struct stat status;
	if (stat(gFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
		fprintf(stderr, "pelcor-screenshots: %s is not a folder\n%s\n", gFolder.c_str(), kUsage);
		return 2;
	}
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	setvbuf(stdout, nullptr, _IOLBF, 0);

	char scratchTemplate[] = "/tmp/pelcor-screenshots-XXXXXX";
	char* scratchFolder = mkdtemp(scratchTemplate);
	if (scratchFolder == nullptr) {
		perror("pelcor-screenshots: scratch folder");
		return 1;
	}
	std::filesystem::path scratch = scratchFolder;
	// Qt's settings and caches (the file dialog keeps some) stay there too.
	for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
		std::filesystem::path folder = scratch / variable;
		std::filesystem::create_directory(folder);
		setenv(variable, folder.string().c_str(), 1);
	}
	std::filesystem::path remitto = scratch / kRemittoAppName;
	std::ofstream(remitto).close();
	SetRemittoPath(remitto.string().c_str());

	{
		BApplication app("application/x-vnd.pelcor-screenshots");
		Owner* owner = new Owner;
		owner->Run();
		authorWindow(owner);
		adminWindow();
		widgetForm();
		requestDialog();
		savePanel(scratch / "exports");
		BMessenger ownerMessenger(owner);
		if (owner->Lock())
			owner->Quit();
		BPrivate::run_until([&] { return !ownerMessenger.IsValid(); }, kTimeout);
	}

	std::error_code ignored;
	std::filesystem::remove_all(scratch, ignored);
	return gFailures == 0 ? 0 : 1;
}
