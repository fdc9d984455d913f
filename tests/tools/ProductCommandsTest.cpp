// remitto-tool's product commands on temporary Remitto files, with the
// sample products as the exchange files.

#include "ToolTestSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kSamples = PELCOR_SOURCE_DIR "/samples/products";

std::vector<std::string> sampleProducts()
{
	std::vector<std::string> paths;
	// A folder that cannot be opened gives an empty list, so callers check the size before they
	// use it.
	if (DIR* dir = opendir(kSamples.c_str())) {
		while (dirent* entry = readdir(dir)) {
			std::string name = entry->d_name;
			// The size test comes first, because size() - 4 would wrap around for a shorter name
			// such as ".".
			if (name.size() > 4 && name.substr(name.size() - 4) == ".txt")
				paths.push_back(kSamples + "/" + name);
		}
		closedir(dir);
	}
	// readdir gives no particular order. Sorting makes the import order, and so each product's
	// index, the same on every machine.
	std::sort(paths.begin(), paths.end());
	return paths;
}

class ProductToolTest : public ToolTest {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		// Makes the file that import needs, without products in it.
		ASSERT_EQ(
			RunTool({"put", fFile, "MIMS", "1", "--string", "application/x-vnd.test"}).exitCode, 0);
	}

	std::string fFile;
};

TEST_F(ProductToolTest, ImportedSamplesListAndExportAsTheyWere)
{
	std::vector<std::string> samples = sampleProducts();
	ASSERT_GE(samples.size(), 4u);
	for (const std::string& sample : samples) {
		ToolResult imported = RunTool({"import", fFile, sample});
		ASSERT_EQ(imported.exitCode, 0) << imported.err;
	}

	ToolResult listed = RunTool({"products", fFile});
	ASSERT_EQ(listed.exitCode, 0) << listed.err;
	// One line a product, so the listing has no heading and no total.
	EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), (long)samples.size());
	// The first sample is the range list: no single price, the range text.
	std::string first = listed.out.substr(0, listed.out.find('\n'));
	EXPECT_EQ(first,
		"0\tPixel Painter\tMarta Okonkwo\tVersion 2.3\tPXPT\t0\t1-9/25,10-49/20,50-999/15"
		"\t400\t2500\t0\t1\t0\t0\t0\t");

	// The samples are what Export writes, so each comes back byte for byte.
	for (size_t i = 0; i < samples.size(); i++) {
		SCOPED_TRACE(samples[i]);
		std::string out = fDir + "/export.txt";
		// If export did not cut the old file short, x's would remain after the new text and the
		// comparison below would fail.
		WriteWholeFile(out, std::string(5000, 'x')); // an older, longer file
		ToolResult exported = RunTool({"export", fFile, std::to_string(i), out});
		ASSERT_EQ(exported.exitCode, 0) << exported.err;
		EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(samples[i]));
	}
}

TEST_F(ProductToolTest, ImportStartsFromANewEntry)
{
	std::string partial = fDir + "/partial.txt";
	// There is no End line and no name, and the import still succeeds. Only the site price is
	// given, so 75 stands in the listing below among the values of a new entry.
	WriteWholeFile(partial, "ProductEntry Begin: \nProductEntry SitePrice: 75\n");
	ASSERT_EQ(RunTool({"import", fFile, partial}).exitCode, 0);
	ToolResult listed = RunTool({"products", fFile});
	EXPECT_EQ(listed.out,
		"0\tImported Entry\tYour Name\tVersion 1.0 (or whatever)\tXXYY\t10\t\t75\t1000"
		"\t0\t0\t0\t0\t0\t\n");
}

TEST_F(ProductToolTest, FailuresChangeNothing)
{
	std::vector<std::string> samples = sampleProducts();
	ASSERT_FALSE(samples.empty());
	// With one product stored, index 1 is the first one out of range.
	ASSERT_EQ(RunTool({"import", fFile, samples[0]}).exitCode, 0);
	std::string before = ReadWholeFile(fFile);
	std::string missing = fDir + "/missing";
	std::string text = fDir + "/notes.txt";
	WriteWholeFile(text, "not a resource file\n");

	struct Row {
		std::vector<std::string> arguments;
		std::string message;
		int exitCode = 1; // 2 for a command line that does not fit the usage
	};
	// Here -1 is read as a number that no product has, so it fails with exit code 1, while "one"
	// does not fit the usage and gives 2. Rows that name no exit code expect 1.
	std::vector<Row> rows = {
		{{"products"}, "usage: remitto-tool products FILE", 2},
		{{"products", missing}, missing + ": No such file or directory"},
		{{"export", fFile, "1", fDir + "/out"}, "no product entry 1"},
		{{"export", fFile, "-1", fDir + "/out"}, "no product entry -1"},
		{{"export", fFile, "one", fDir + "/out"}, "usage: remitto-tool export", 2},
		{{"export", fFile, "0", fDir + "/no/such/folder/out"}, "No such file or directory"},
		{{"import", fFile, missing}, missing + ": cannot be read"},
		{{"import", fFile, fDir}, fDir + ": cannot be read"},
		{{"import", missing, samples[0]}, missing + ": No such file or directory"},
		{{"import", text, samples[0]}, text + ": "},
	};
	// A device is refused before anything is written to it.
	if (access("/dev/full", W_OK) == 0)
		rows.push_back({{"export", fFile, "0", "/dev/full"}, "/dev/full: Not a regular file"});
	for (const Row& row : rows) {
		SCOPED_TRACE(row.message);
		ExpectRefusal(row.arguments, row.exitCode, row.message);
	}
	// One comparison after the loop covers the failed imports and exports alike, since they work
	// on the same file.
	EXPECT_EQ(ReadWholeFile(fFile), before);
	EXPECT_EQ(ReadWholeFile(text), "not a resource file\n");
}

TEST_F(ProductToolTest, AFileWithoutProductsListsNothing)
{
	ToolResult listed = RunTool({"products", fFile});
	EXPECT_EQ(listed.exitCode, 0);
	// Having no products is not an error, and nothing is printed in place of the list.
	EXPECT_EQ(listed.out, "");
}

} // namespace
