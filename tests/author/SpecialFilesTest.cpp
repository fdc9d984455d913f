// Named pipes and devices given to the real author window, through its
// panels and as files opened with the program: each is refused as an
// unreadable file is, and the window keeps answering.

#include "AuthorTestSupport.h"

#include <Entry.h>
#include <FilePanel.h>

#include <sys/stat.h>
#include <unistd.h>

// Adds two special files in the temporary folder to the author fixture. The base SetUp runs first,
// and the pipe and the link are made after it, before any window is opened.
class SpecialFilesTest : public AuthorTest {
protected:
	void SetUp() override
	{
		AuthorTest::SetUp();
		fFifo = fFolder.PathOf("pipe");
		ASSERT_EQ(mkfifo(fFifo.c_str(), 0600), 0);
		fZero = fFolder.PathOf("zero");
		// A link reaches the device when opened and, unlike a device node, can be made without
		// privileges.
		ASSERT_EQ(symlink("/dev/zero", fZero.c_str()), 0);
	}

	// EXPECT is used because a gtest ASSERT cannot return from a function with a value; callers
	// therefore check the result for null themselves.
	BFilePanel* panelAfter(BButton* button)
	{
		click(button);
		settle();
		BFilePanel* panel = BPrivate::last_file_panel();
		EXPECT_NE(panel, nullptr);
		return panel;
	}

	std::string fFifo;
	std::string fZero;
};

TEST_F(SpecialFilesTest, ImportOfAPipeOrADeviceBeepsAndAddsNothing)
{
	open({makeEntry("Cool App")});
	for (const std::string& path : {fFifo, fZero}) {
		SCOPED_TRACE(path);
		BFilePanel* panel = panelAfter(fViews.importButton);
		ASSERT_NE(panel, nullptr);
		// Reset after the panel is up, so that the count covers the choice alone.
		BPrivate::reset_beep_count();
		ASSERT_EQ(BPrivate::file_panel_choose(panel, path.c_str()), B_OK);
		settle();
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_EQ(labelsOf(fViews.menu), std::vector<std::string>{"Cool App"});

		// Opened with the program: the same.
		BMessage refs(B_REFS_RECEIVED);
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		refs.AddRef("refs", &ref);
		BPrivate::reset_beep_count();
		fWindow->PostMessage(&refs);
		settle();
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_EQ(labelsOf(fViews.menu), std::vector<std::string>{"Cool App"});
		EXPECT_EQ(fViews.menu->FindMarkedIndex(), 0);
	}
	ASSERT_TRUE(closeWith(fViews.ok));
	EXPECT_EQ(fList->CountItems(), 1);
}

TEST_F(SpecialFilesTest, ExportOntoAPipeIsToldAsAFileThatCannotBeOpened)
{
	open({makeEntry("Cool App")});
	for (const std::string& path : {fFifo, fZero}) {
		SCOPED_TRACE(path);
		BFilePanel* panel = panelAfter(fViews.exportButton);
		ASSERT_NE(panel, nullptr);
		fAlerts.Expect(kNoFileAlert, 0);
		// Shown is a running total over both paths, so the difference is compared.
		int32 shown = fAlerts.Shown();
		BPrivate::reset_beep_count();
		ASSERT_EQ(BPrivate::file_panel_choose(panel, path.c_str()), B_OK);
		settle();
		EXPECT_EQ(fAlerts.Shown(), shown + 1);
		EXPECT_EQ(BPrivate::beep_count(), 1);
	}
	// lstat does not follow links and shows that the pipe is still a pipe, not replaced by a
	// regular file.
	struct stat info;
	ASSERT_EQ(lstat(fFifo.c_str(), &info), 0);
	EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
