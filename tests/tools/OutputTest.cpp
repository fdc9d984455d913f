// What remitto-tool prints: tab-separated records that stay one line each,
// JSON that parses back to the stored values, help, version, completion.

#include "ToolTestSupport.h"

#include <PelcorVersion.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

// Line break, tab, backslash and carriage return: each would break or blur a tab-separated line if
// it were printed as it is.
const char kAwkwardName[] = "Line\nBreak\tTab\\Back\rCR";

void putInt32(std::string& record, size_t offset, int32_t value)
{
	// The lowest byte goes first whatever the machine's own order: 200 is stored as C8 00 00 00.
	// The cast to unsigned keeps the sign bit of a negative value from being spread by the shift.
	for (int i = 0; i < 4; i++)
		record[offset + i] = (char)((uint32_t)value >> (8 * i));
}

// One stored record whose name holds every byte that needs escaping; such
// a name can only come from a file written by another program.
std::string awkwardRecord()
{
	// Starts as zero bytes, so each string put in is ended by a NUL and fields not set read as 0
	// or empty. Each replace swaps as many bytes as it puts in; otherwise the record would change
	// its length and later offsets would move.
	std::string record(276, '\0');
	record.replace(0, strlen(kAwkwardName), kAwkwardName);
	// Author at 32, product code at 64, the user, site and world prices at 96, 100 and 104, the
	// emailRequired flag at 109 and the comment at 113, as the JSON test reads them back.
	record.replace(32, 3, "Ada");
	record.replace(64, 4, "AD\tL");
	putInt32(record, 96, 15);
	putInt32(record, 100, 200);
	putInt32(record, 104, 0);
	record[109] = 1;
	record.replace(113, 1, "c");
	return record;
}

// The record is stored with put, byte for byte, because import reads an exchange file, which has
// no way to hold the line break in the name.
class OutputTest : public ToolTest {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		std::string record = fDir + "/record";
		WriteWholeFile(record, awkwardRecord());
		ASSERT_EQ(RunTool({"put", fFile, "pent", "0", "--file", record}).exitCode, 0);
		// A second resource whose own name needs escaping, for the resources listing.
		ASSERT_EQ(
			RunTool({"put", fFile, "MIMS", "1", "--string", "x", "--name", "tab\there\\"}).exitCode,
			0);
	}

	std::string fFile;
};

} // namespace

TEST_F(OutputTest, TabSeparatedValuesAreEscaped)
{
	// The awkward name as it is printed: two visible characters for each escaped one.
	const std::string name = "Line\\nBreak\\tTab\\\\Back\\rCR";
	ToolResult products = RunTool({"products", fFile});
	ASSERT_EQ(products.exitCode, 0) << products.err;
	// The empty column between 15 and 200 is the user extension, and the tab before the line break
	// leads to an empty keyword. Empty columns are kept, so the position of a column does not
	// depend on the values.
	EXPECT_EQ(products.out, "0\t" + name + "\tAda\tc\tAD\\tL\t15\t\t200\t0\t0\t1\t0\t0\t0\t\n");

	ToolResult resources = RunTool({"resources", fFile});
	ASSERT_EQ(resources.exitCode, 0) << resources.err;
	// The string "x" has size 2 because put stores a closing NUL with it.
	EXPECT_EQ(resources.out, "pent\t0\t276\t\nMIMS\t1\t2\ttab\\there\\\\\n");

	ToolResult check = RunTool({"check", fFile});
	// The world price of 0 is the one thing to ask about. The code "AD\tL" is odd but has four
	// characters, so it is not too short.
	EXPECT_EQ(check.exitCode, 1);
	EXPECT_EQ(check.out,
		"0\t" + name
			+ "\tzero-world-price\tDo you really want to enter zero for the world license "
			  "price?\n");
}

TEST_F(OutputTest, JsonParsesBackToTheStoredValues)
{
	ToolResult products = RunTool({"products", fFile, "--json"});
	ASSERT_EQ(products.exitCode, 0) << products.err;
	nlohmann::json entries = nlohmann::json::parse(products.out);
	ASSERT_EQ(entries.size(), 1u);
	const nlohmann::json& entry = entries[0];
	EXPECT_EQ(entry["index"], 0);
	// The stored bytes and not the tab-separated form: JSON has its own escapes, which the parser
	// has already undone.
	EXPECT_EQ(entry["name"], kAwkwardName);
	EXPECT_EQ(entry["author"], "Ada");
	EXPECT_EQ(entry["comment"], "c");
	EXPECT_EQ(entry["productCode"], "AD\tL");
	EXPECT_EQ(entry["userPrice"], 15);
	EXPECT_EQ(entry["userExtension"], "");
	EXPECT_EQ(entry["sitePrice"], 200);
	EXPECT_EQ(entry["worldPrice"], 0);
	EXPECT_EQ(entry["responseRequired"], false);
	EXPECT_EQ(entry["emailRequired"], true);
	EXPECT_EQ(entry["keyword"], "");

	ToolResult resources = RunTool({"resources", fFile, "--json"});
	ASSERT_EQ(resources.exitCode, 0) << resources.err;
	EXPECT_EQ(nlohmann::json::parse(resources.out),
		nlohmann::json::parse(R"([{"type": "pent", "id": 0, "size": 276, "name": ""},
			{"type": "MIMS", "id": 1, "size": 2, "name": "tab\there\\"}])"));

	// Bytes that are not UTF-8 still give JSON that parses.
	std::string record = awkwardRecord();
	// Four bytes take the place of "Line", so the record keeps its length. C3 opens a two-byte
	// sequence that "(" cannot continue, and FF does not occur in UTF-8.
	record.replace(0, 4, "\xC3\x28\xFF!");
	WriteWholeFile(fDir + "/record", record);
	ASSERT_EQ(RunTool({"put", fFile, "pent", "0", "--file", fDir + "/record"}).exitCode, 0);
	products = RunTool({"products", fFile, "--json"});
	ASSERT_EQ(products.exitCode, 0) << products.err;
	std::string parsed = nlohmann::json::parse(products.out)[0]["name"];
	// Each bad byte has become U+FFFD, which is EF BF BD in UTF-8, while the "(" and "!" next to
	// them survive. Only the start is compared, as the rest of the awkward name follows.
	EXPECT_EQ(parsed.rfind("\xEF\xBF\xBD(\xEF\xBF\xBD!", 0), 0u) << parsed;
}

// A line break in a stored name cannot go into an exchange file: dump says
// so rather than write an entry that would come back changed.
TEST_F(OutputTest, DumpRefusesWhatAnExchangeFileCannotHold)
{
	ToolResult dumped = RunTool({"dump", fFile, fDir + "/catalogue"});
	EXPECT_EQ(dumped.exitCode, 1);
	EXPECT_EQ(dumped.err,
		"remitto-tool: " + fFile
			+ ": the name of product entry 0 holds a line break, which an exchange file "
			  "cannot hold\n");
	struct stat info;
	// The target folder was not even made, so the entries are checked before anything is written.
	EXPECT_NE(stat((fDir + "/catalogue").c_str(), &info), 0);
}

TEST_F(OutputTest, HelpAndVersion)
{
	ToolResult version = RunTool({"--version"});
	EXPECT_EQ(version.exitCode, 0);
	EXPECT_EQ(version.out, std::string("remitto-tool ") + PELCOR_VERSION + "\n");

	ToolResult help = RunTool({"--help"});
	EXPECT_EQ(help.exitCode, 0);
	for (const char* usage : {"remitto-tool texts FILE [--json]",
			 "remitto-tool text FILE N [--shown] [--set TEXT | "
			 "--file PATH]",
			 "remitto-tool check FILE [INDEX] [--json]", "remitto-tool dump FILE DIR",
			 "remitto-tool load DIR FILE", "remitto-tool resources FILE [--json]",
			 "remitto-tool products FILE [--json]", "remitto-tool --version"}) {
		EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
	}

	// One command's help, asked either way.
	for (const std::vector<std::string>& arguments :
		std::vector<std::vector<std::string>>{{"help", "dump"}, {"dump", "--help"}}) {
		ToolResult one = RunTool(arguments);
		EXPECT_EQ(one.exitCode, 0);
		// The usage line starts after three characters of lead-in, and the help for one command
		// must not go on to the others.
		EXPECT_EQ(one.out.find("remitto-tool dump FILE DIR"), 3u) << one.out;
		EXPECT_EQ(one.out.find("remitto-tool load"), std::string::npos);
	}
	ToolResult unknown = RunTool({"help", "frobnicate"});
	EXPECT_EQ(unknown.exitCode, 2);
	// The first line break is also the last character, so the message is exactly one line.
	EXPECT_EQ(unknown.err.find('\n'), unknown.err.size() - 1);
}

// The completion offers the subcommands and each one's options, as bash
// asks for them.
TEST(Completion, SubcommandsAndOptions)
{
	// The shell function named complete hides the builtin, so it must be defined after both files
	// are sourced, which need the builtin to register completions. It sets the COMP_ variables as
	// bash would with the cursor at the end of the last word, calls _remitto_tool and prints the
	// offers on one line.
	const char script[] = "source /usr/share/bash-completion/bash_completion\n"
						  "source '" PELCOR_SOURCE_DIR "/tools/remitto-tool.bash-completion'\n"
						  "complete() {\n"
						  "  COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
						  "  COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
						  "  COMPREPLY=(); _remitto_tool\n"
						  "  echo \"${COMPREPLY[*]}\"\n"
						  "}\n"
						  "complete remitto-tool te\n"
						  "complete remitto-tool d\n"
						  "complete remitto-tool check Remitto --\n"
						  "complete remitto-tool text Remitto 1\n"
						  "complete remitto-tool text Remitto 0 --s\n"
						  "complete remitto-tool put Remitto pent 0 --\n";
	// The quoted 'EOF' keeps the outer shell from expanding the $ signs in the script, and the
	// double quotes around $(...) pass it to bash as a single argument.
	FILE* shell =
		popen(("bash -c \"$(cat <<'EOF'\n" + std::string(script) + "EOF\n)\"").c_str(), "r");
	ASSERT_NE(shell, nullptr);
	std::string out;
	char buffer[256];
	while (fgets(buffer, sizeof(buffer), shell) != nullptr)
		out += buffer;
	EXPECT_EQ(pclose(shell), 0);
	// One line for each request, in order. "1" offers 1, 10 and 11, the text indexes that start
	// with it.
	EXPECT_EQ(out,
		"texts text\n"
		"dump\n"
		"--json --help\n"
		"1 10 11\n"
		"--shown --set\n"
		"--file --string --name --help\n");
}
