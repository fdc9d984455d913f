// Runs the built remitto-tool on temporary files.

#include <File.h>
#include <Resources.h>

#include "ToolTestSupport.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Gives the tests a file holding a named resource, an unnamed one with zero bytes inside, and an
// empty one with a negative ID. The file is built through the storage classes, not with the tool,
// so the tool's reading is checked against data it did not write.
class ResourceToolTest : public ToolTest {
protected:
	void SetUp() override
	{
		// Must come first: it makes the folder that fDir names.
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		// Both objects are local, so the file is closed again before a test starts the tool on it.
		BFile file(fFile.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file);
		// The size 23 is the 22 characters of the text plus its NUL, which the listing counts too.
		ASSERT_EQ(
			resources.AddResource('MIMS', 1, "application/x-vnd.test", 23, "BEOS:APP_SIG"), B_OK);
		// The length is given by hand because the data starts with a zero byte: 4 single bytes and
		// 6 letters make 10, without the literal's own NUL.
		ASSERT_EQ(resources.AddResource('pent', 0, "\0\1\2\0binary", 10), B_OK);
		ASSERT_EQ(resources.AddResource('strs', -3, "", 0), B_OK);
		// Writes the added resources to the file; until then they exist in memory.
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	std::string fFile;
};

TEST_F(ResourceToolTest, ListsGetsPutsAndRemoves)
{
	ToolResult listed = RunTool({"resources", fFile});
	EXPECT_EQ(listed.exitCode, 0) << listed.err;
	// The columns are type, ID, size in bytes and name. The tab before the last column stays even
	// where there is no name.
	EXPECT_EQ(listed.out, "MIMS\t1\t23\tBEOS:APP_SIG\npent\t0\t10\t\nstrs\t-3\t0\t\n");
	EXPECT_EQ(listed.err, "");

	ToolResult got = RunTool({"get", fFile, "pent", "0"});
	EXPECT_EQ(got.exitCode, 0) << got.err;
	// The explicit length keeps the zero bytes in the expected string; built from the literal
	// alone it would be empty.
	EXPECT_EQ(got.out, std::string("\0\1\2\0binary", 10));

	// A text is stored with its NUL; a file's bytes as they are.
	ASSERT_EQ(RunTool({"put", fFile, "strs", "27", "--string", "Rates"}).exitCode, 0);
	// Five letters and the NUL make 6 bytes.
	EXPECT_EQ(RunTool({"get", fFile, "strs", "27"}).out, std::string("Rates\0", 6));
	std::string data = fDir + "/data";
	// Three bytes with a zero in the middle, so a copy that stops at a NUL or adds one would show.
	WriteWholeFile(data, std::string("\xFF\0\x10", 3));
	ASSERT_EQ(RunTool({"put", fFile, "ICON", "101", "--file", data, "--name", "BEOS:L:STD_ICON"})
				  .exitCode,
		0);
	EXPECT_EQ(RunTool({"get", fFile, "ICON", "101"}).out, std::string("\xFF\0\x10", 3));

	// Replacing keeps the name unless a new one is given.
	ASSERT_EQ(RunTool({"put", fFile, "MIMS", "1", "--string", "application/x-other"}).exitCode, 0);
	// An empty text still takes one byte, its NUL, so the size goes from 10 to 1 while the
	// resource gains a name.
	ASSERT_EQ(RunTool({"put", fFile, "pent", "0", "--name", "list", "--string", ""}).exitCode, 0);
	ASSERT_EQ(RunTool({"remove", fFile, "strs", "-3"}).exitCode, 0);
	listed = RunTool({"resources", fFile});
	// Replaced resources keep their place in the list and new ones follow at the end. The MIMS
	// size is 19 characters plus the NUL, and its name survived a put without --name.
	EXPECT_EQ(listed.out,
		"MIMS\t1\t20\tBEOS:APP_SIG\npent\t0\t1\tlist\nstrs\t27\t6\t\n"
		"ICON\t101\t3\tBEOS:L:STD_ICON\n");

	// The extremes of an id.
	ASSERT_EQ(RunTool({"put", fFile, "min ", "-2147483648", "--string", "a"}).exitCode, 0);
	ASSERT_EQ(RunTool({"put", fFile, "max ", "2147483647", "--string", "b"}).exitCode, 0);
	EXPECT_EQ(RunTool({"get", fFile, "min ", "-2147483648"}).out, std::string("a\0", 2));
	// A leading plus sign is accepted and names the same ID. The trailing space in the type counts
	// as its fourth character.
	EXPECT_EQ(RunTool({"get", fFile, "max ", "+2147483647"}).out, std::string("b\0", 2));
}

TEST_F(ResourceToolTest, PutCreatesAMissingFile)
{
	std::string fresh = fDir + "/new.rsrc";
	ToolResult put = RunTool({"put", fresh, "strs", "30", "--string", "Contact"});
	ASSERT_EQ(put.exitCode, 0) << put.err;
	// The new file has to start with the resource header, not with the bytes of the text.
	EXPECT_EQ(ReadWholeFile(fresh).substr(0, 4), std::string("RS\0\0", 4));
	EXPECT_EQ(RunTool({"resources", fresh}).out, "strs\t30\t8\t\n");
}

TEST_F(ResourceToolTest, FailuresSayWhyOnOneLine)
{
	std::string damaged = fDir + "/damaged";
	std::string original = ReadWholeFile(fFile);
	// Cutting 5 bytes off the end leaves the start intact, so the damage shows when the contents
	// are checked against the length.
	WriteWholeFile(damaged, original.substr(0, original.size() - 5));
	std::string text = fDir + "/notes.txt";
	WriteWholeFile(text, "just text\n");
	std::string missing = fDir + "/missing";

	struct Row {
		std::vector<std::string> arguments;
		std::string message; // a part of the one line on standard error
		// Rows that leave this out expect 1, the code for a well-formed command that fails on its
		// files.
		int exitCode = 1;    // 2 for a command line that does not fit the usage
	};
	// The two long IDs lie one step outside the 32-bit range, which ends at 2147483647 and
	// -2147483648. Types of three and five letters stand on either side of the four required.
	const std::vector<Row> rows = {
		{{}, "usage: remitto-tool COMMAND", 2},
		{{"frobnicate"}, "unknown command 'frobnicate'", 2},
		{{"resources"}, "usage: remitto-tool resources FILE", 2},
		{{"resources", fFile, "extra"}, "usage: remitto-tool resources FILE", 2},
		{{"resources", missing}, missing + ": No such file or directory"},
		{{"resources", damaged}, damaged + ": Bad data"},
		{{"resources", fDir}, fDir + ": Is a directory"},
		{{"get", fFile, "pen", "0"}, "TYPE must be exactly four characters", 2},
		{{"get", fFile, "pents", "0"}, "TYPE must be exactly four characters", 2},
		{{"get", fFile, "pent", "1x"}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", ""}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", " 1"}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", "0x10"}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", "2147483648"}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", "-2147483649"}, "ID must be a decimal 32-bit number", 2},
		{{"get", fFile, "pent", "7"}, fFile + ": no resource 'pent' 7"},
		{{"get", damaged, "pent", "0"}, damaged + ": Bad data"},
		{{"put", fFile, "pent", "1"}, "usage: remitto-tool put FILE TYPE ID", 2},
		{{"put", fFile, "pent", "1", "--string"}, "usage: remitto-tool put", 2},
		{{"put", fFile, "pent", "1", "--string", "a", "--file", text}, "usage: remitto-tool put",
			2},
		{{"put", fFile, "pent", "1", "--string", "a", "--string", "b"}, "usage: remitto-tool put",
			2},
		{{"put", fFile, "pent", "1", "--colour", "red"}, "usage: remitto-tool put", 2},
		{{"put", fFile, "pent", "1", "--file", missing}, missing + ": No such file or directory"},
		{{"put", damaged, "pent", "1", "--string", "a"}, damaged + ": Bad data"},
		{{"put", text, "pent", "1", "--string", "a"}, text + ": not a resource file"},
		{{"remove", fFile, "pent", "9"}, fFile + ": no resource 'pent' 9"},
		{{"remove", missing, "pent", "0"}, missing + ": No such file or directory"},
		{{"remove", damaged, "pent", "0"}, damaged + ": Bad data"},
	};
	for (const Row& row : rows) {
		std::string command;
		// Quotes keep empty arguments and those with spaces visible in the trace.
		for (const std::string& argument : row.arguments)
			command += " '" + argument + "'";
		SCOPED_TRACE(command);
		ToolResult result = RunTool(row.arguments);
		EXPECT_EQ(result.exitCode, row.exitCode);
		EXPECT_EQ(result.out, "");
		// Searching backwards from position 0 can match at the very start alone, which makes this
		// a prefix test.
		EXPECT_EQ(result.err.rfind("remitto-tool: ", 0), 0u) << result.err;
		EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
		// Needed before the next check: with empty output, find gives npos and size() - 1 wraps
		// round to the same value, so the two would compare equal.
		ASSERT_FALSE(result.err.empty());
		// The first newline is also the last byte, so there is exactly one line and it is ended.
		EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
	}

	// Nothing that failed changed a file or left one behind.
	EXPECT_EQ(ReadWholeFile(fFile), original);
	EXPECT_EQ(ReadWholeFile(damaged), original.substr(0, original.size() - 5));
	EXPECT_EQ(ReadWholeFile(text), "just text\n");
	struct stat info;
	// The rows that name this path read from it or remove from it, and none of them may create it.
	EXPECT_NE(stat(missing.c_str(), &info), 0);
}

TEST_F(ResourceToolTest, HelpExplainsEveryCommand)
{
	for (const char* word : {"--help", "help"}) {
		SCOPED_TRACE(word);
		ToolResult help = RunTool({word});
		EXPECT_EQ(help.exitCode, 0);
		EXPECT_EQ(help.err, "");
		for (const char* usage : {"remitto-tool resources FILE", "remitto-tool get FILE TYPE ID",
				 "remitto-tool put FILE TYPE ID (--file PATH | --string TEXT) [--name NAME]",
				 "remitto-tool remove FILE TYPE ID", "remitto-tool products FILE",
				 "remitto-tool export FILE INDEX OUT", "remitto-tool import FILE IN"}) {
			EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
		}
	}
}

} // namespace
