/*
 * Checks how SetDesktopEntry turns an id into the application's window icon, using SVG files
 * written into the user's icon folder. The result is judged by drawing the current icon and
 * sampling its centre pixel, so a test needs a running application and an icon of one known
 * colour.
 */
#include <Application.h>

#include <QApplication>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char kRedSquare[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
						  "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>";

// An icon in the data folder of the test's own home, where a user's
// installed icons are.
std::string writeUserIcon(const std::string& id, const std::string& content)
{
	const char* dataHome = getenv("XDG_DATA_HOME");
	EXPECT_NE(dataHome, nullptr);
	std::string folder = std::string(dataHome) + "/icons/hicolor/scalable/apps";
	std::filesystem::create_directories(folder);
	std::string path = folder + "/" + id + ".svg";
	// The temporary stream closes at the end of this statement, so the file is complete before
	// anything looks it up.
	std::ofstream(path) << content;
	return path;
}

QColor iconCentre()
{
	QImage image = QApplication::windowIcon().pixmap(32, 32).toImage();
	// A missing icon gives an invalid colour, which does not equal red, so the comparison fails
	// instead of reading a pixel that is not there.
	return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(DesktopEntryTest, TheIconFoundInTheDataFoldersBecomesTheWindowIcon)
{
	BApplication app("application/x-vnd.test-desktop-entry");
	std::string path = writeUserIcon("x-pelcor-test-red", kRedSquare);

	EXPECT_EQ(app.SetDesktopEntry("x-pelcor-test-red"), B_OK);
	EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("x-pelcor-test-red"));
	EXPECT_EQ(iconCentre(), QColor(255, 0, 0));
	// Drawn at the sizes window systems ask for, not only one.
	EXPECT_GE(QApplication::windowIcon().availableSizes().size(), 4);
	std::filesystem::remove(path);
}

TEST(DesktopEntryTest, IdsWithoutAReadableIconLeaveTheIconAlone)
{
	BApplication app("application/x-vnd.test-desktop-entry");
	writeUserIcon("x-pelcor-test-red", kRedSquare);
	// The red icon is put in place first, so a failed call that cleared or replaced it would show.
	ASSERT_EQ(app.SetDesktopEntry("x-pelcor-test-red"), B_OK);
	writeUserIcon("x-pelcor-test-broken", "<svg this is not");

	struct Case {
		const char* name;
		const char* id;
		status_t status;
	};
	// Ids that are null, empty or contain a path are refused as bad values. A well-formed id gives
	// B_ENTRY_NOT_FOUND, whether its file is absent or cannot be read as an SVG.
	const Case cases[] = {
		{"no id", nullptr, B_BAD_VALUE},
		{"empty", "", B_BAD_VALUE},
		{"a path", "../x-pelcor-test-red", B_BAD_VALUE},
		{"not installed", "x-pelcor-test-missing", B_ENTRY_NOT_FOUND},
		{"not an SVG", "x-pelcor-test-broken", B_ENTRY_NOT_FOUND},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(app.SetDesktopEntry(c.id), c.status);
		EXPECT_EQ(iconCentre(), QColor(255, 0, 0));
	}
}

} // namespace
