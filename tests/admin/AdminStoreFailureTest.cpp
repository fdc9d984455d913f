// Typing in the administration window that the Remitto file does not take:
// the user is told, and the text stays until it is stored or discarded.

#include "AdminTestSupport.h"

#include <Alert.h>
#include <Beep.h>
#include <WriteSeam.h>

#include <QTest>

#include "GuiTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

namespace {

using namespace std::string_literals;

const int32 kContact = 1;
const int32 kContactId = kFirstAdminTextId + kContact;
const int32 kFax = 4;

int fullDisk(BPrivate::WriteStep step, void*)
{
	return step == BPrivate::WriteStep::kWrite ? ENOSPC : 0;
}

// A way for the Remitto file to refuse a store, and the way back.
struct StoreFailure {
	const char* name;
	const char* reason;
	std::function<void(const std::string& remitto)> make;
	std::function<void(const std::string& remitto)> mend;
};

std::vector<StoreFailure> storeFailures()
{
	std::vector<StoreFailure> failures = {
		{"no Remitto file", "No such file or directory",
			[](const std::string& remitto) { std::filesystem::remove(remitto); },
			[](const std::string& remitto) { writeFile(remitto, ""); }},
		{"not a resource file", "Operation not supported",
			[](const std::string& remitto) { writeFile(remitto, "Notes, not resources\n"); },
			[](const std::string& remitto) { writeFile(remitto, ""); }},
		{"a full disk", "No space left on device",
			[](const std::string&) { BPrivate::set_write_step_hook(fullDisk, nullptr); },
			[](const std::string&) { BPrivate::set_write_step_hook(nullptr, nullptr); }},
	};
	// Root writes a read-only file all the same.
	if (geteuid() != 0)
		failures.push_back({"a read-only file", "Permission denied",
			[](const std::string& remitto) { ASSERT_EQ(chmod(remitto.c_str(), 0444), 0); },
			[](const std::string& remitto) { ASSERT_EQ(chmod(remitto.c_str(), 0644), 0); }});
	return failures;
}

enum class Leaving { kSwitch, kClose };

const char* leavingName(Leaving leaving)
{
	return leaving == Leaving::kSwitch ? "switching texts" : "closing";
}

class AdminStoreTest : public AdminTest {
protected:
	void TearDown() override
	{
		BPrivate::set_write_step_hook(nullptr, nullptr);
		AdminTest::TearDown();
	}

	// A fresh Remitto file whose text 1 is "Contact us", on show in a new
	// window.
	void openOnContact()
	{
		writeFile(fRemitto, "");
		chmod(fRemitto.c_str(), 0644);
		putRsrc(kContactId, "Contact us\0"s);
		openAdmin();
		postChoice(kContact);
		ASSERT_TRUE(waitMarked(kContact));
		ASSERT_STREQ(AdminViews(fAdmin).text->Text(), "Contact us");
	}

	QWidget* keys() { return BPrivate::view_focus_widget(AdminViews(fAdmin).text); }

	// The parent's count of 'awgn' once everything posted to it so far has
	// arrived.
	int32 goneCountNow()
	{
		int32 markers = fParent->fMarkers + 1;
		fParent->PostMessage(ParentWindow::kMarker);
		EXPECT_TRUE(BPrivate::run_until([&] { return fParent->fMarkers == markers; }));
		return fParent->fGoneCount;
	}

	std::string unstored(const char* reason) const
	{
		return "The text 'Pelcor Shareware Contact' could not be stored in the Remitto file '"
			+ fRemitto + "': " + reason + ".";
	}
};

// The alert names the text, the file and the reason; the typing stays on
// show with its item marked, the file stays as it was and the parent hears
// nothing. Once the file takes it again, the same step stores the typing.
TEST_F(AdminStoreTest, TypedTextThatCannotBeStoredStaysOnShow)
{
	for (const StoreFailure& failure : storeFailures()) {
		for (Leaving leaving : {Leaving::kSwitch, Leaving::kClose}) {
			SCOPED_TRACE(std::string(failure.name) + ", " + leavingName(leaving));
			openOnContact();
			failure.make(fRemitto);
			std::string before = readFile(fRemitto);
			typeText(keys(), "Re: ");
			int32 gone = goneCountNow();

			BPrivate::ScriptedAlerts alerts;
			int32 beeps = BPrivate::beep_count();
			BMessenger admin(fAdmin);
			if (leaving == Leaving::kSwitch) {
				alerts.Expect((unstored(failure.reason) + " It is still on show.").c_str(), 0);
				postChoice(kFax);
			} else {
				alerts.Expect(unstored(failure.reason).c_str(), 1);
				fAdmin->PostMessage(B_QUIT_REQUESTED);
			}
			ASSERT_TRUE(BPrivate::run_until([&] { return alerts.Shown() == 1; }));
			EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
			EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
			if (leaving == Leaving::kSwitch) {
				EXPECT_EQ(alerts.Last()->type, B_STOP_ALERT);
				EXPECT_EQ(alerts.Last()->buttons, std::vector<std::string>{"OK"});
			} else {
				EXPECT_EQ(alerts.Last()->type, B_WARNING_ALERT);
				EXPECT_EQ(
					alerts.Last()->buttons, (std::vector<std::string>{"Discard", "Keep Open"}));
			}
			ASSERT_TRUE(admin.IsValid());
			EXPECT_STREQ(AdminViews(fAdmin).text->Text(), "Re: Contact us");
			EXPECT_TRUE(waitMarked(kContact));
			EXPECT_EQ(readFile(fRemitto), before);
			EXPECT_EQ(goneCountNow(), gone);

			failure.mend(fRemitto);
			if (leaving == Leaving::kSwitch) {
				postChoice(kFax);
				ASSERT_TRUE(waitMarked(kFax));
				EXPECT_STREQ(AdminViews(fAdmin).text->Text(), "");
				EXPECT_EQ(storedRsrc(kContactId), "Re: Contact us\0"s);
				closeAdmin();
			} else {
				closeAdmin();
				EXPECT_EQ(storedRsrc(kContactId), "Re: Contact us\0"s);
				EXPECT_EQ(goneCountNow(), gone + 1);
			}
			EXPECT_EQ(alerts.Shown(), 1);
			EXPECT_EQ(BPrivate::beep_count(), beeps + 1);
		}
	}
}

// A text that shows what was loaded loses nothing: the store fails
// silently and the window goes on as if it had succeeded.
TEST_F(AdminStoreTest, UnchangedTextThatCannotBeStoredGoesSilently)
{
	struct Edit {
		const char* name;
		std::function<void(QWidget* keys)> type;
	};
	const std::vector<Edit> edits = {
		{"untouched", [](QWidget*) {}},
		{"typed and erased again",
			[](QWidget* keys) {
				typeText(keys, "x");
				QTest::keyClick(keys, Qt::Key_Backspace);
			}},
	};
	for (const StoreFailure& failure : storeFailures()) {
		for (const Edit& edit : edits) {
			for (Leaving leaving : {Leaving::kSwitch, Leaving::kClose}) {
				SCOPED_TRACE(
					std::string(failure.name) + ", " + edit.name + ", " + leavingName(leaving));
				openOnContact();
				failure.make(fRemitto);
				std::string before = readFile(fRemitto);
				edit.type(keys());
				ASSERT_STREQ(AdminViews(fAdmin).text->Text(), "Contact us");
				int32 gone = goneCountNow();
				BPrivate::ScriptedAlerts alerts;
				int32 beeps = BPrivate::beep_count();

				if (leaving == Leaving::kSwitch) {
					postChoice(kFax);
					EXPECT_TRUE(waitMarked(kFax));
					closeAdmin();
				} else {
					closeAdmin();
				}
				EXPECT_EQ(goneCountNow(), gone + 1);
				EXPECT_EQ(readFile(fRemitto), before);
				EXPECT_EQ(alerts.Shown(), 0) << alerts.Last()->text;
				EXPECT_EQ(BPrivate::beep_count(), beeps);
				failure.mend(fRemitto);
			}
		}
	}
}

// Keep Open can be answered again and again; Discard closes the window as
// a successful store does, with the typing lost and the parent told.
TEST_F(AdminStoreTest, DiscardClosesTheWindowWithoutStoring)
{
	openOnContact();
	writeFile(fRemitto, "Notes, not resources\n");
	typeText(keys(), "Re: ");
	BPrivate::ScriptedAlerts alerts;
	int32 beeps = BPrivate::beep_count();
	BMessenger admin(fAdmin);
	for (int32 round = 1; round <= 2; round++) {
		alerts.Expect(unstored("Operation not supported").c_str(), 1);
		fAdmin->PostMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(BPrivate::run_until([&] { return alerts.Shown() == round; }));
		ASSERT_TRUE(admin.IsValid());
	}
	EXPECT_EQ(goneCountNow(), 0);

	alerts.Expect(unstored("Operation not supported").c_str(), 0);
	closeAdmin();
	EXPECT_TRUE(alerts.Failures().empty()) << alerts.Failures().front();
	EXPECT_EQ(alerts.Shown(), 3);
	EXPECT_EQ(BPrivate::beep_count(), beeps + 3);
	EXPECT_EQ(readFile(fRemitto), "Notes, not resources\n");
	EXPECT_EQ(goneCountNow(), 1);
}

} // namespace
