/*
 * Checks the text form in which a product entry is written to a file and read back. Export sends
 * an explanation and then a block of sixteen lines, each with its own Write call, so a file class
 * that fails at a chosen call can break off the output at a chosen line. Failures are seen in two
 * ways: as the status that Export returns and as a report to the reporter that the fixture
 * installs. The last test runs the sample files through Import and Export and expects the same
 * bytes again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <File.h>

#include "DataTestSupport.h"
#include "ProductEntry.h"
#include "ProductEntryRsrc.h"

namespace {

// Eight lines, the last of them only a colon and a blank. The tests compare it byte for byte, so a
// change to the exporter's wording has to be made here as well.
const char kExplanation[] = "This information was written by the Pelcor Shareware Remitto\n"
							"Author application for the BeBox. If you modify it, then use\n"
							"the Import button to read it in, it will create another product\n"
							"entry in the application. You can send this information to\n"
							"support@pelcor.example to have someone take a look at it if you're\n"
							"having problems.\n"
							"\n"
							": \n";

// A file whose n-th Write (0 is the explanation) fails in one of three ways;
// the others go to disk, or to memory when no file is open.
class FailingFile : public BFile {
public:
	// kError returns an error status and kNothing a count of 0. kShort really writes half of the
	// buffer and returns that smaller count, so the caller notices it only by comparing the count
	// with the size it passed.
	enum Failure { kError, kNothing, kShort };

	FailingFile(int failAt, Failure failure) :
		fFailAt(failAt),
		fFailure(failure),
		fCalls(0)
	{
	}

	ssize_t Write(const void* buffer, size_t size) override
	{
		// The counter rises on every call, failed or not. So just one call fails, and Calls() also
		// reveals an attempt made after the failure.
		if (fCalls++ == fFailAt) {
			if (fFailure == kError)
				return B_DEVICE_FULL;
			if (fFailure == kNothing)
				return 0;
			// Goes on below with half the size, so the first half reaches the file and the short
			// count is returned.
			size /= 2;
		}
		// A BFile that was never set to a path does not report B_OK, so tests that skip SetTo
		// collect the text in memory.
		if (InitCheck() == B_OK)
			return BFile::Write(buffer, size);
		fMemory.append((const char*)buffer, size);
		return size;
	}

	int Calls() const { return fCalls; }
	const std::string& Memory() const { return fMemory; }

private:
	int fFailAt;
	Failure fFailure;
	int fCalls;
	std::string fMemory;
};

std::string exportedText(ProductEntry& entry, const std::string& path)
{
	// Erasing lets callers reuse one path for several exports without old text showing behind a
	// shorter new one.
	BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	EXPECT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(entry.Export(file), B_OK);
	// Closes the file before it is read back through its path.
	file.Unset();
	return readFile(path);
}

// What Export told its reporter, one "name: status" line per report
// ("<none>" for a file without a name).
class RecordingReporter : public ExportReporter {
public:
	void WriteFailed(const char* fileName, status_t status) override
	{
		// A std::string cannot be built from a null pointer, so a missing name needs its own text.
		reports.push_back(
			std::string(fileName != nullptr ? fileName : "<none>") + ": " + std::to_string(status));
	}

	std::vector<std::string> reports;
};

class Export : public testing::Test {
protected:
	// The reporter is static state shared by all entries. TearDown has to clear it, or later tests
	// would be left with a pointer to the fReporter of a destroyed fixture.
	void SetUp() override { ProductEntry::SetExportReporter(&fReporter); }
	void TearDown() override { ProductEntry::SetExportReporter(nullptr); }

	RecordingReporter fReporter;
	TempFolder fFolder;
};

} // namespace

TEST_F(Export, NewEntryGivesTwentyFourLines)
{
	// Only the name is set, so the other lines show the defaults. The null keyword and range text
	// appear as empty values behind the colon and blank.
	ProductEntry entry;
	entry.name = "New Product";
	std::string text = exportedText(entry, fFolder.PathOf("new.txt"));
	EXPECT_EQ(text,
		std::string(kExplanation)
			+ "ProductEntry Begin: \n"
			  "ProductEntry Name: New Product\n"
			  "ProductEntry Author: Your Name\n"
			  "ProductEntry Comment: Version 1.0 (or whatever)\n"
			  "ProductEntry ProductCode: XXYY\n"
			  "ProductEntry UserExtension: \n"
			  "ProductEntry UserPrice: 10\n"
			  "ProductEntry SitePrice: 200\n"
			  "ProductEntry WorldPrice: 1000\n"
			  "ProductEntry ResponseRequired: 0\n"
			  "ProductEntry EMailRequired: 0\n"
			  "ProductEntry PostalRequired: 0\n"
			  "ProductEntry CodeRequired: 0\n"
			  "ProductEntry KeywordRequired: 0\n"
			  "ProductEntry Keyword: \n"
			  "ProductEntry End: \n");
	// Eight lines of explanation and sixteen of the block.
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
	EXPECT_TRUE(fReporter.reports.empty());
}

TEST_F(Export, ExportThenImportRestoresTheEntry)
{
	struct Row {
		const char* name;
		void (*fill)(ProductEntry&);
	};
	const std::vector<Row> rows = {
		{"null texts",
			[](ProductEntry& entry) {
				entry.name = nullptr;
				entry.author = nullptr;
				entry.keyword = nullptr;
			}},
		{"every field",
			[](ProductEntry& entry) {
				// The values try what a line format could damage: bytes outside ASCII, blanks at
				// both ends, an empty text, both ends of the 32-bit range and a keyword that
				// itself contains a colon and a blank. The flags 5 and -1 must return unchanged,
				// since the text form keeps the whole number.
				entry.name = "Caf\xC3\xA9 Cr\xC3\xA8me";
				entry.author = "  spaced  ";
				entry.comment = "";
				entry.productCode = "AB";
				entry.userExtension = "1-9/20,10-49/15";
				entry.userPrice = 0;
				entry.sitePrice = -5;
				entry.worldPrice = INT32_MIN;
				entry.responseRequired = 5;
				entry.emailRequired = 1;
				entry.postalRequired = -1;
				entry.codeRequired = INT32_MAX;
				entry.keywordRequired = 1;
				entry.keyword = "open: sesame";
			}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		ProductEntry entry;
		row.fill(entry);
		std::string path = fFolder.PathOf("round.txt");
		exportedText(entry, path);

		ProductEntry back;
		// These texts differ from what the rows export, so a line that Import failed to apply
		// would leave them visible. In the first row the empty values must replace both.
		back.name = "Imported Entry";
		back.keyword = "old";
		ASSERT_EQ(back.Import(path.c_str()), B_OK);

		// Null texts come back as empty ones.
		ProductEntry expected(entry);
		for (Str* text : {&expected.name, &expected.author, &expected.comment,
				 &expected.productCode, &expected.userExtension, &expected.keyword}) {
			if ((char*)*text == nullptr)
				*text = "";
		}
		EXPECT_EQ(fieldsOf(back), fieldsOf(expected));
	}
}

TEST_F(Export, WritesFromTheCurrentPosition)
{
	std::string path = fFolder.PathOf("appended.txt");
	writeFile(path, "already there\n");
	BFile file(path.c_str(), B_READ_WRITE);
	// Seek returns the new position, here the 14 bytes of the line already written.
	ASSERT_EQ(file.Seek(0, SEEK_FROM_END), 14);
	ProductEntry entry;
	ASSERT_EQ(entry.Export(file), B_OK);
	file.Unset();
	std::string text = readFile(path);
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	EXPECT_EQ(text.rfind("already there\n" + std::string(kExplanation), 0), 0u);
}

TEST_F(Export, FailedWriteStopsWithOneReport)
{
	// The explanation is call 0, Begin 1 and Name 2, so a failure at call 3 leaves these lines in
	// the file.
	const std::string failedLines =
		std::string(kExplanation) + "ProductEntry Begin: \nProductEntry Name: Named\n";
	const std::string fullBlock = "ProductEntry Begin: \nProductEntry Name: Named\n";
	struct Row {
		const char* name;
		int failAt;
		FailingFile::Failure failure;
		status_t status;
		int calls;
		std::string leftPrefix; // what the file starts with afterwards
	};
	// An error status is passed on as it is, while a count of 0 or a short count carries no status
	// and becomes B_IO_ERROR. The expected calls are failAt + 1, because the failed call must be
	// the last.
	const std::vector<Row> rows = {
		{"error on the Author line", 3, FailingFile::kError, B_DEVICE_FULL, 4, failedLines},
		{"nothing written on the Author line", 3, FailingFile::kNothing, B_IO_ERROR, 4,
			failedLines},
		{"half of the Author line", 3, FailingFile::kShort, B_IO_ERROR, 4, failedLines},
		{"error on the Begin line", 1, FailingFile::kError, B_DEVICE_FULL, 2, kExplanation},
		{"error on the End line", 16, FailingFile::kError, B_DEVICE_FULL, 17, ""},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		std::string path = fFolder.PathOf("failing export.txt");
		FailingFile file(row.failAt, row.failure);
		ASSERT_EQ(file.SetTo(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE), B_OK);
		ProductEntry entry;
		entry.name = "Named";

		// The fixture lives through all rows, so the previous row's report has to go first.
		fReporter.reports.clear();
		EXPECT_EQ(entry.Export(file), row.status);
		// The report names the file alone, without the folder it lies in.
		EXPECT_EQ(fReporter.reports,
			std::vector<std::string>{"failing export.txt: " + std::to_string(row.status)});
		// No line is written after the failed one.
		EXPECT_EQ(file.Calls(), row.calls);
		file.Unset();
		std::string text = readFile(path);
		EXPECT_EQ(text.rfind(row.leftPrefix, 0), 0u);
		// After a short write half of the Author line follows the prefix, so the check looks for
		// the next line instead of an exact end.
		if (row.failAt == 3) {
			EXPECT_EQ(text.find("ProductEntry Comment"), std::string::npos);
		}
	}
}

TEST_F(Export, FailedExplanationIsNotAnError)
{
	// With no path set, the lines go to memory. A lost explanation neither stops the export nor
	// gets reported, and the block that Import needs is still written from its Begin line on.
	FailingFile file(0, FailingFile::kError);
	ProductEntry entry;
	EXPECT_EQ(entry.Export(file), B_OK);
	EXPECT_EQ(file.Memory().rfind("ProductEntry Begin: \n", 0), 0u);
	EXPECT_TRUE(fReporter.reports.empty());
}

TEST_F(Export, FileWithoutANameIsStillReported)
{
	// Call 2 is the Name line, so the explanation and Begin are already in memory.
	FailingFile file(2, FailingFile::kError);
	ProductEntry entry;
	EXPECT_EQ(entry.Export(file), B_DEVICE_FULL);
	EXPECT_EQ(
		fReporter.reports, std::vector<std::string>{"<none>: " + std::to_string(B_DEVICE_FULL)});
	EXPECT_EQ(file.Memory(), std::string(kExplanation) + "ProductEntry Begin: \n");
}

TEST_F(Export, WithoutAReporterNothingIsTold)
{
	// Takes out the reporter that SetUp installed. The status must still come back to the caller.
	ProductEntry::SetExportReporter(nullptr);
	FailingFile file(2, FailingFile::kError);
	ProductEntry entry;
	EXPECT_EQ(entry.Export(file), B_DEVICE_FULL);
	EXPECT_TRUE(fReporter.reports.empty());
}

// The sample products are kept exactly as the exporter writes them.
TEST_F(Export, SampleProductsAreExportedText)
{
	const std::filesystem::path folder =
		std::filesystem::path(PELCOR_SOURCE_DIR) / "samples" / "products";
	ASSERT_TRUE(std::filesystem::is_directory(folder));
	int count = 0;
	for (const auto& item : std::filesystem::directory_iterator(folder)) {
		SCOPED_TRACE(item.path().filename().string());
		ProductEntry entry;
		entry.name = "Imported Entry";
		ASSERT_EQ(entry.Import(item.path().c_str()), B_OK);
		EXPECT_EQ(exportedText(entry, fFolder.PathOf("again.txt")), readFile(item.path()));
		// Their texts fit the stored record whole.
		ProductEntryRsrc record;
		entry.MakeRsrc(record);
		ProductEntry stored(record);
		for (const char* field : {"name", "author", "comment", "productCode", "keyword"})
			EXPECT_EQ(fieldsOf(stored)[field], fieldsOf(entry)[field]) << field;
		count++;
	}
	// Without the count, an empty folder would pass with nothing checked.
	EXPECT_EQ(count, 5);
}
