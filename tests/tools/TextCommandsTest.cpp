// remitto-tool texts and text: the administrative texts as the
// administration window shows and stores them.

#include "ToolTestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Ordered by text index: entry N is the title of text N, whose resource ID is 27 + N.
const char* const kTitles[12] = {"Cash Exchange Rates", "Pelcor Shareware Contact", "Author Header",
	"E-Mail Only Header", "Fax/Postal Only Header", "Cash Header", "Check Header",
	"Credit Card Header", "Invoice Header", "First Virtual Header", "Single User String",
	"Pelcor Shareware Address"};

class TextToolTest : public ToolTest {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		// Creates the file with a resource that is not a text, so all twelve texts start out
		// absent.
		ASSERT_EQ(RunTool({"put", fFile, "MIMS", "1", "--string", "x"}).exitCode, 0);
	}

	// The bytes of resource ('strs', id), as the file holds them.
	std::string stored(int id)
	{
		ToolResult got = RunTool({"get", fFile, "strs", std::to_string(id)});
		// The marker tells a failed get from a resource of zero bytes, which would give an empty
		// string.
		return got.exitCode == 0 ? got.out : "<none>";
	}

	std::string fFile;
};

} // namespace

TEST_F(TextToolTest, ListsTheTwelveTexts)
{
	// Stores one text, so the listing has to show both a present text and absent ones. Its size is
	// 7: six letters and the NUL.
	ASSERT_EQ(RunTool({"text", fFile, "2", "--set", "Header"}).exitCode, 0);
	ToolResult listed = RunTool({"texts", fFile});
	ASSERT_EQ(listed.exitCode, 0) << listed.err;
	std::string expected;
	for (int index = 0; index < 12; index++) {
		// An absent text still gets its line, with nothing after the second tab.
		expected +=
			std::to_string(index) + "\t" + kTitles[index] + "\t" + (index == 2 ? "7" : "") + "\n";
	}
	EXPECT_EQ(listed.out, expected);

	ToolResult json = RunTool({"texts", fFile, "--json"});
	ASSERT_EQ(json.exitCode, 0) << json.err;
	nlohmann::json texts = nlohmann::json::parse(json.out);
	ASSERT_EQ(texts.size(), 12u);
	for (int index = 0; index < 12; index++) {
		SCOPED_TRACE(index);
		EXPECT_EQ(texts[index]["index"], index);
		EXPECT_EQ(texts[index]["title"], kTitles[index]);
		EXPECT_EQ(texts[index]["id"], 27 + index);
		if (index == 2) {
			EXPECT_EQ(texts[index]["size"], 7);
		} else {
			// Absence is null in JSON, not 0, so it cannot be confused with a resource of zero
			// bytes.
			EXPECT_TRUE(texts[index]["size"].is_null());
		}
	}
}

// Texts are stored with their NUL, exactly as given; text 0 goes through
// the window's conversions only with --shown.
TEST_F(TextToolTest, StoredAsTheWindowStoresThem)
{
	// Each row is set once and then read in three ways: the raw resource, the plain print and the
	// shown print.
	struct Row {
		const char* name;
		std::vector<std::string> arguments; // after FILE
		std::string storedBytes;            // of 'strs' 27 + N, NUL included
		std::string printed;                // by text FILE N
		std::string printedShown;           // by text FILE N --shown
	};
	// The same two rates in both forms. A line break here is a comma there, and a space next to a
	// parenthesis is a hyphen; the space inside "United States" touches no parenthesis and stays.
	const std::string shown = "United States (USD) 1.00\nGermany (DEM) 1.62";
	const std::string rates = "United States-(USD)-1.00,Germany-(DEM)-1.62";
	// The conversions are not exact inverses. "Euro-zone-(EUR)-1.10" is shown as "Euro zone (EUR)
	// 1.10", because every hyphen becomes a space, but on the way back just the spaces beside
	// parentheses turn into hyphens. The row for text 11 holds a hyphen, a line break and
	// parentheses, to prove that --shown leaves the other texts alone.
	const std::vector<Row> rows = {
		{"rates in the shown form", {"0", "--shown", "--set", shown}, rates + std::string("\0", 1),
			rates, shown},
		{"rates in the stored form", {"0", "--set", rates}, rates + std::string("\0", 1), rates,
			shown},
		{"a parenthesis at either end has no neighbour", {"0", "--shown", "--set", "(a) b (c)"},
			std::string("(a)-b-(c)\0", 10), "(a)-b-(c)", "(a) b (c)"},
		{"a hyphen away from parentheses is shown as a space",
			{"0", "--set", "Euro-zone-(EUR)-1.10"}, std::string("Euro-zone-(EUR)-1.10\0", 21),
			"Euro-zone-(EUR)-1.10", "Euro zone (EUR) 1.10"},
		{"another text is the same either way", {"11", "--shown", "--set", "P.O. Box 1-2\n(US)"},
			std::string("P.O. Box 1-2\n(US)\0", 18), "P.O. Box 1-2\n(US)", "P.O. Box 1-2\n(US)"},
		{"an empty text", {"5", "--set", ""}, std::string("\0", 1), "", ""},
		{"tabs and backslashes as they are", {"3", "--set", "a\tb\\c"}, std::string("a\tb\\c\0", 6),
			"a\tb\\c", "a\tb\\c"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		std::vector<std::string> arguments = {"text", fFile};
		// The row's arguments go after FILE, so its first one is the text index used again below.
		arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
		ToolResult set = RunTool(arguments);
		ASSERT_EQ(set.exitCode, 0) << set.err;
		EXPECT_EQ(set.out, "");
		int index = std::stoi(row.arguments[0]);
		// Reads through get, which knows nothing of texts, so the NUL and the stored form are seen
		// unconverted.
		EXPECT_EQ(stored(27 + index), row.storedBytes);
		ToolResult printed = RunTool({"text", fFile, row.arguments[0]});
		EXPECT_EQ(printed.exitCode, 0);
		EXPECT_EQ(printed.out, row.printed);
		ToolResult printedShown = RunTool({"text", fFile, row.arguments[0], "--shown"});
		EXPECT_EQ(printedShown.exitCode, 0);
		EXPECT_EQ(printedShown.out, row.printedShown);
	}
}

TEST_F(TextToolTest, TextFromAFile)
{
	// What text prints, --file stores again unchanged: the output is the
	// text itself, with no newline added.
	std::string path = fDir + "/contact.txt";
	WriteWholeFile(path, "Pelcor Shareware\nPhone: +1 555 0100\n");
	ASSERT_EQ(RunTool({"text", fFile, "1", "--file", path}).exitCode, 0);
	// The text has 36 bytes with its final newline; the NUL makes 37.
	EXPECT_EQ(stored(28), std::string("Pelcor Shareware\nPhone: +1 555 0100\n\0", 37));
	ToolResult printed = RunTool({"text", fFile, "1"});
	// Feeds the printed text back in. One newline added by the print would make the stored size
	// 38.
	WriteWholeFile(path, printed.out);
	ASSERT_EQ(RunTool({"text", fFile, "1", "--file", path}).exitCode, 0);
	EXPECT_EQ(stored(28), std::string("Pelcor Shareware\nPhone: +1 555 0100\n\0", 37));

	// The shown form from a file, one rate a line.
	WriteWholeFile(path, "Japan (JPY) 104.5\nSweden (SEK) 7.35");
	ASSERT_EQ(RunTool({"text", fFile, "0", "--file", path, "--shown"}).exitCode, 0);
	// Two rates of 17 characters, the comma between them and the NUL make 36 bytes.
	EXPECT_EQ(stored(27), std::string("Japan-(JPY)-104.5,Sweden-(SEK)-7.35\0", 36));
}

TEST_F(TextToolTest, Refusals)
{
	// Text 4 holds something, so a refused --set or --file that wrote after all would change the
	// file.
	ASSERT_EQ(RunTool({"text", fFile, "4", "--set", "kept"}).exitCode, 0);
	std::string before = ReadWholeFile(fFile);
	std::string withNul = fDir + "/nul.txt";
	// 6 + 1 + 5 bytes; the length is explicit so that the part after the NUL reaches the file.
	WriteWholeFile(withNul, std::string("before\0after", 12));
	std::string missing = fDir + "/missing";
	std::string pipe = fDir + "/pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

	// Exit code 2 stands for arguments that are wrong in themselves, 1 for a sound command that
	// its files or their contents defeat.
	struct Row {
		std::vector<std::string> arguments;
		int exitCode;
		std::string message;
	};
	// Index 12 is one past the last text and -1 one before the first. The message for text 6
	// carries its title from the same list as above.
	const std::vector<Row> rows = {
		{{"text", fFile, "12"}, 2, "N must be a text index from 0 to 11"},
		{{"text", fFile, "-1", "--set", "x"}, 2, "N must be a text index from 0 to 11"},
		{{"text", fFile, "zero"}, 2, "N must be a text index from 0 to 11"},
		{{"text", fFile, "4", "--set", "a", "--file", withNul}, 2, "exclude each other"},
		{{"text", fFile, "4", "--set"}, 2, "--set needs a value"},
		{{"text", fFile, "4", "--set", "a", "--set", "b"}, 2, "--set given twice"},
		{{"text", fFile}, 2, "usage: remitto-tool text FILE N"},
		{{"texts"}, 2, "usage: remitto-tool texts FILE [--json]"},
		{{"text", fFile, "4", "--file", withNul}, 1, withNul + ": holds a NUL byte"},
		{{"text", fFile, "4", "--file", missing}, 1, missing + ": No such file or directory"},
		// Refused at once, not waited on until a writer comes.
		{{"text", fFile, "4", "--file", pipe}, 1, pipe + ": Not a regular file"},
		{{"text", fFile, "6"}, 1, fFile + ": holds no text 6 (Check Header)"},
		{{"text", missing, "4", "--set", "x"}, 1, missing + ": No such file or directory"},
		{{"texts", missing}, 1, missing + ": No such file or directory"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.message);
		// ExpectRefusal checks the exit code and standard error; standard output has to be checked
		// here.
		EXPECT_EQ(ExpectRefusal(row.arguments, row.exitCode, row.message).out, "");
	}
	EXPECT_EQ(ReadWholeFile(fFile), before);
	// A file that cannot be opened reads as an empty string, so nothing was stored under this
	// name.
	EXPECT_EQ(ReadWholeFile(missing), "");
}
