/*
 * Builds a window of fields and labels and a request dialog, and writes each as two PNG files, one
 * at real size and one tripled. Both tests go through save, which waits for the window to appear,
 * grabs it and reports whether both files were written. No expected picture is compared, so a
 * widget that merely looks wrong does not fail a test.
 */
#include "WidgetsTestSupport.h"

#include <AppDefs.h>
#include <DigitText.h>
#include <EditText.h>
#include <GrayLabel.h>
#include <SimpleRequest.h>

#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

// Pictures of the widgets at their real sizes, for a person to look at.
// Only when PELCOR_WIDGETS_SCREENSHOTS names a folder to write them to.
class ScreenshotTest : public WidgetsTest {
protected:
	void SetUp() override
	{
		WidgetsTest::SetUp();
		const char* folder = getenv("PELCOR_WIDGETS_SCREENSHOTS");
		// An empty value counts as unset. Skipping in SetUp keeps the test body from running, so
		// save can rely on a folder name.
		if (folder == nullptr || folder[0] == '\0')
			GTEST_SKIP() << "set PELCOR_WIDGETS_SCREENSHOTS to a folder to take screenshots";
		fFolder = folder;
	}

	bool save(BWindow* window, const char* name)
	{
		QWidget* widget = BPrivate::window_widget(window);
		BPrivate::RunUntil([&] { return widget->isVisible(); });
		// Also three times larger, pixel for pixel, to check for clipping.
		QPixmap picture = widget->grab();
		QPixmap large =
			picture.scaled(picture.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
		std::string path = fFolder + "/" + name;
		// The folder must already exist, since QPixmap does not create it. If the first file
		// fails, the larger one is not tried.
		return picture.save(QString::fromStdString(path + ".png"), "PNG")
			&& large.save(QString::fromStdString(path + "-3x.png"), "PNG");
	}

	std::string fFolder;
};

TEST_F(ScreenshotTest, FieldsAndLabels)
{
	FieldWindow* window = new FieldWindow(BRect(100, 80, 450, 250), "Widgets");
	BView* background = new BView(window->Bounds(), "", B_FOLLOW_NONE, B_WILL_DRAW);
	window->AddChild(background);
	background->SetViewColor(238, 238, 238, 0);
	const char* labels[] = {"Author:", "Comment:", "Single User:", "Site:", "World:", "Code:"};
	BRect labelFrame(10, 18, 64, 32);
	for (const char* text : labels) {
		background->AddChild(new GrayLabel(labelFrame, "", text));
		// The step of 22 matches the fields below: labels start at 18, 40, 62 and so on, each two
		// pixels under the top of its field at 16, 38, 60.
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
	EXPECT_TRUE(save(window, "widgets-fields"));
	quitWindow(window);
}

TEST_F(ScreenshotTest, RequestDialog)
{
	char buffer[128];
	SimpleRequest* dialog =
		new SimpleRequest(nullptr, "New product name:", "Cool App", buffer, sizeof(buffer), 31);
	bool saved = false;
	// Queued before Go, which blocks until the dialog is answered. The quit request comes after
	// the picture is taken and makes Go return false. Capturing saved by reference works because
	// this function is still waiting in Go.
	QTimer::singleShot(0, [&] {
		saved = save(dialog, "widgets-request");
		dialog->PostMessage(B_QUIT_REQUESTED);
	});
	EXPECT_FALSE(dialog->Go());
	EXPECT_TRUE(saved);
}

} // namespace
