#include <Entry.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// GetStat reports the entry itself: a link's own status unless the entry
// follows it, and the failure for what does not exist.
TEST(EntryStatTest, GetStatGivesTheEntrysOwnStatus)
{
	TempFolder folder("entry-stat");
	std::string file = folder.PathOf("file");
	writeFile(file, "12345");
	std::string link = folder.PathOf("link");
	ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);

	struct stat info;
	ASSERT_EQ(BEntry(file.c_str()).GetStat(&info), B_OK);
	EXPECT_TRUE(S_ISREG(info.st_mode));
	EXPECT_EQ(info.st_size, 5);
	ino_t fileInode = info.st_ino;

	ASSERT_EQ(BEntry(link.c_str()).GetStat(&info), B_OK);
	EXPECT_TRUE(S_ISLNK(info.st_mode));
	ASSERT_EQ(BEntry(link.c_str(), true).GetStat(&info), B_OK);
	EXPECT_EQ(info.st_ino, fileInode);

	EXPECT_EQ(BEntry(folder.PathOf("missing").c_str()).GetStat(&info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry().GetStat(&info), B_NO_INIT);
	EXPECT_EQ(BEntry(file.c_str()).GetStat(nullptr), B_BAD_VALUE);
}

} // namespace
