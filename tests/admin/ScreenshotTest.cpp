#include "AdminTestSupport.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace {

using namespace std::string_literals;

// A picture of the window with the exchange rates on show, for a person to
// look at. Only when PELCOR_ADMIN_SCREENSHOTS names a folder to write it to.
TEST_F(AdminTest, Screenshot)
{
	const char* folder = getenv("PELCOR_ADMIN_SCREENSHOTS");
	if (folder == nullptr || folder[0] == '\0')
		GTEST_SKIP() << "set PELCOR_ADMIN_SCREENSHOTS to a folder to take a screenshot";

	putRsrc(kFirstAdminTextId,
		"US-Dollar-(USD)-1.00,Euro-(EUR)-0.92,British-Pound-(GBP)-0.79,"
		"Japanese-Yen-(JPY)-151.20,Swiss-Franc-(CHF)-0.88\0"s);
	openAdmin();
	QWidget* widget = BPrivate::window_widget(fAdmin);
	ASSERT_TRUE(BPrivate::RunUntil([&] { return widget->isVisible(); }));
	QPixmap picture = widget->grab();
	std::string path = std::string(folder) + "/admin-window.png";
	EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
}

} // namespace
