#include "AuthorTestSupport.h"

#include <FilePanel.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>

namespace {

class PanelTest : public AuthorTest {
protected:
	// Presses Export and returns the name field of the real dialog on show.
	QLineEdit* exportNameField()
	{
		click(fViews.exportButton);
		settle();
		BFilePanel* panel = BPrivate::last_file_panel();
		if (panel == nullptr || !panel->IsShowing())
			return nullptr;
		for (QWidget* widget : QApplication::topLevelWidgets()) {
			QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
			if (dialog != nullptr && dialog->isVisible()
				&& dialog->property("BFilePanel").value<quintptr>() == (quintptr)panel) {
				if (!QTest::qWaitForWindowActive(dialog))
					return nullptr;
				return dialog->findChild<QLineEdit*>("fileNameEdit");
			}
		}
		return nullptr;
	}

	// Types a path over the proposed name and takes it with Enter, as the
	// user does; the keys go to the completion list while it shows.
	void typePathAndEnter(QLineEdit* name, const std::string& path)
	{
		QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
		QTest::keyClicks(name, QString::fromStdString(path));
		QWidget* popup = QApplication::activePopupWidget();
		QTest::keyClick(popup != nullptr ? popup : name, Qt::Key_Return);
	}
};

// An export into a folder missing several levels deep gets the alert that
// a folder missing one level deep gets; nothing is written.
TEST_F(PanelTest, ExportIntoFoldersMissingSeveralLevelsIsTold)
{
	open({makeEntry("Cool App")});
	for (const char* missing : {"no/out.txt", "no/such/out.txt", "no/such/place/out.txt"}) {
		SCOPED_TRACE(missing);
		fAlerts.Expect(kNoDirectoryAlert, 0);
		BPrivate::reset_beep_count();
		QLineEdit* name = exportNameField();
		ASSERT_NE(name, nullptr);
		typePathAndEnter(name, fFolder.PathOf(missing));
		ASSERT_TRUE(BPrivate::run_until([&] { return fAlerts.Remaining() == 0; }));
		settle();
		EXPECT_EQ(BPrivate::beep_count(), 1);
		EXPECT_FALSE(std::filesystem::exists(fFolder.PathOf("no")));
	}
}

// After a path typed into the panel and taken with Enter, the first click
// in the author window reaches its control.
TEST_F(PanelTest, TheFirstClickAfterATypedPathReachesTheWindow)
{
	open({makeEntry("Cool App")});
	std::filesystem::create_directory(fFolder.PathOf("out"));
	writeFile(fFolder.PathOf("out/taken.txt"), "");
	QLineEdit* name = exportNameField();
	ASSERT_NE(name, nullptr);
	// A prefix of a file there, so that the completion list shows.
	QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClicks(name, QString::fromStdString(fFolder.PathOf("out/t")));
	ASSERT_TRUE(BPrivate::run_until([&] { return name->completer()->popup()->isVisible(); }));
	QWidget* popup = QApplication::activePopupWidget();
	QTest::keyClick(popup != nullptr ? popup : name, Qt::Key_Return);
	ASSERT_TRUE(
		BPrivate::run_until([&] { return std::filesystem::exists(fFolder.PathOf("out/t")); }));
	settle();
	EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

	// A real click, through the window system, on the first check box.
	BCheckBox* box = fViews.boxes[kAnyResponse];
	int32 before = box->Value();
	QWidget* target = BPrivate::view_focus_widget(box);
	QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
		target->mapTo(target->window(), QPoint(5, target->height() / 2)));
	EXPECT_TRUE(BPrivate::run_until([&] { return box->Value() != before; }));
}

} // namespace
