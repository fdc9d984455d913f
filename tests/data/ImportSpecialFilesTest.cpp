// The exchange importer opens only regular files, never blocks on one that
// is not, and reads no more than an exchange file can hold.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DataTestSupport.h"
#include "ProductEntry.h"

namespace {

const std::string kBlock = "ProductEntry Begin: \nProductEntry Name: Foo\nProductEntry End: \n";

TEST(Import, SpecialAndOversizedFilesAreNotRead)
{
	TempFolder folder;
	// Opening a pipe for reading normally waits for a writer, and this one has none, so a plain
	// open would hang the test instead of failing it.
	std::string fifo = folder.PathOf("pipe");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	// This device never reaches an end, so reading until end of file would not finish.
	std::string zero = folder.PathOf("zero");
	ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
	std::string tooLarge = folder.PathOf("too large");
	// One byte over 1 MiB. The valid block at the front would set the name to Foo if the file were
	// read at all.
	writeFile(tooLarge, kBlock + std::string(1024 * 1024 - kBlock.size() + 1, '\n'));
	std::string largest = folder.PathOf("largest");
	writeFile(largest, kBlock + std::string(1024 * 1024 - kBlock.size(), '\n'));
	std::string linked = folder.PathOf("linked");
	// A link to a regular file is accepted, so the target decides and not the link.
	ASSERT_EQ(symlink(largest.c_str(), linked.c_str()), 0);

	struct Row {
		std::string path;
		bool read;
	};
	const std::vector<Row> rows = {
		{fifo, false},
		{zero, false},
		{"/dev/null", false},
		{tooLarge, false},
		{largest, true},
		{linked, true},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path);
		ProductEntry entry;
		entry.name = "Imported Entry";
		if (row.read) {
			EXPECT_EQ(entry.Import(row.path.c_str()), B_OK);
			EXPECT_STREQ((const char*)entry.name, "Foo");
		} else {
			EXPECT_EQ(entry.Import(row.path.c_str()), B_ERROR);
			EXPECT_STREQ((const char*)entry.name, "Imported Entry");
		}
	}
}

} // namespace
