// remitto-tool check: the details form's questions asked of stored products.

#include "ToolTestSupport.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// An exchange file of a product that asks nothing, with the given lines
// ("Key: value", the key after "ProductEntry ") in place of its own.
std::string exchangeText(const std::vector<std::pair<std::string, std::string>>& changes)
{
	// Each value is picked to raise no question: an author and comment other than the form's
	// defaults, a code of four letters and prices above zero. A test row then changes just what
	// its question is about.
	std::vector<std::pair<std::string, std::string>> lines = {
		{"Name", "Quiet"},
		{"Author", "Ada Lovelace"},
		{"Comment", "Version 2"},
		{"ProductCode", "ADAL"},
		{"UserExtension", ""},
		{"UserPrice", "15"},
		{"SitePrice", "200"},
		{"WorldPrice", "1000"},
	};
	for (const auto& change : changes) {
		// Changes are applied in order, so the later of two changes to one key wins. A key that
		// has no line here is added after the others, before the End line.
		bool replaced = false;
		for (auto& line : lines) {
			if (line.first == change.first) {
				line.second = change.second;
				replaced = true;
			}
		}
		if (!replaced)
			lines.push_back(change);
	}
	std::string text = "ProductEntry Begin: \n";
	for (const auto& line : lines)
		text += "ProductEntry " + line.first + ": " + line.second + "\n";
	return text + "ProductEntry End: \n";
}

// The full wording of one question, looked for in both the tab-separated and the JSON output.
const char kZeroSite[] = "Do you really want to enter zero for the site license price?";

// Products are added through import, one call each, so their indexes follow the order of the
// calls.
class CheckToolTest : public ToolTest {
protected:
	void SetUp() override
	{
		// The override hides the base version from the test runner, so it has to be called here,
		// before fDir is used.
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		// import needs a file that exists, and put makes one. This one holds a single resource and
		// no products. If the ASSERT fails, the body of the test is not run.
		ASSERT_EQ(RunTool({"put", fFile, "MIMS", "1", "--string", "x"}).exitCode, 0);
	}

	void addProduct(const std::vector<std::pair<std::string, std::string>>& changes)
	{
		// The same exchange file is overwritten for each product; import has read it by the time
		// the next one is written.
		std::string exchange = fDir + "/entry.txt";
		WriteWholeFile(exchange, exchangeText(changes));
		ToolResult imported = RunTool({"import", fFile, exchange});
		ASSERT_EQ(imported.exitCode, 0) << imported.err;
	}

	std::string fFile;
};

} // namespace

// One product per question, and one that asks nothing; each is checked on
// its own and all of them at once.
TEST_F(CheckToolTest, EveryQuestionOfTheForm)
{
	struct Row {
		const char* name;
		std::vector<std::pair<std::string, std::string>> changes;
		std::vector<std::string> questions;
	};
	// A user price of 0 raises zero-user-price only while UserExtension is empty, as in "Zero
	// Price"; the range rows have 0 there and are not asked. A range from 0 still raises
	// zero-single-price. Ranges include both ends, so 1-5 and 5-9 overlap at 5. The questions of a
	// row stand in the order in which they are printed.
	const std::vector<Row> rows = {
		{"Quiet", {}, {}},
		{"Default Author", {{"Author", "Your Name"}}, {"default-author"}},
		{"Default Comment", {{"Comment", "Version 1.0 (or whatever)"}}, {"default-comment"}},
		{"Unreadable Range", {{"UserExtension", "5-x/3"}, {"UserPrice", "0"}},
			{"unreadable-range"}},
		{"Overlapping Ranges", {{"UserExtension", "1-5/10,5-9/8"}, {"UserPrice", "0"}},
			{"overlapping-ranges"}},
		{"Zero Price", {{"UserPrice", "0"}}, {"zero-user-price", "zero-single-price"}},
		{"Zero Range Start", {{"UserExtension", "0-5/10"}, {"UserPrice", "0"}},
			{"zero-single-price"}},
		{"Zero Site", {{"SitePrice", "0"}}, {"zero-site-price"}},
		{"Zero World", {{"WorldPrice", "0"}}, {"zero-world-price"}},
		{"Short Code", {{"ProductCode", "X"}}, {"short-code"}},
		{"No Code", {{"ProductCode", ""}}, {"short-code"}},
		{"Everything",
			{{"Author", "Your Name"}, {"Comment", "Version 1.0 (or whatever)"},
				{"UserExtension", "1-10/10,3-4/8"}, {"UserPrice", "0"}, {"SitePrice", "0"},
				{"WorldPrice", "0"}, {"ProductCode", "X"}},
			{"default-author", "default-comment", "overlapping-ranges", "zero-site-price",
				"zero-world-price", "short-code"}},
	};
	for (const Row& row : rows) {
		auto changes = row.changes;
		// This replaces the default name "Quiet", so each product can be told apart in the output.
		changes.push_back({"Name", row.name});
		addProduct(changes);
	}

	std::string all;
	// Products were imported in the order of the rows, so a row's index is also its product's
	// index.
	for (size_t index = 0; index < rows.size(); index++) {
		const Row& row = rows[index];
		SCOPED_TRACE(row.name);
		ToolResult checked = RunTool({"check", fFile, std::to_string(index)});
		// The exit code tells whether there was something to ask: 1 with questions, 0 without.
		// Questions are results and not errors, so standard error stays empty in both cases.
		EXPECT_EQ(checked.exitCode, row.questions.empty() ? 0 : 1) << checked.err;
		EXPECT_EQ(checked.err, "");
		// Each line: index, name, question, its text.
		std::vector<std::string> expected;
		for (const std::string& question : row.questions)
			expected.push_back(std::to_string(index) + "\t" + row.name + "\t" + question);
		std::vector<std::string> seen;
		for (size_t start = 0; start < checked.out.size();) {
			size_t end = checked.out.find('\n', start);
			ASSERT_NE(end, std::string::npos);
			std::string line = checked.out.substr(start, end - start);
			// The last tab separates the wording from index, name and question, which are compared
			// exactly.
			size_t text = line.rfind('\t');
			ASSERT_NE(text, std::string::npos);
			// More than 20 past the tab means a wording of at least 20 characters: it must be
			// there, but this line does not fix its words.
			EXPECT_GT(line.size(), text + 20) << line;
			seen.push_back(line.substr(0, text));
			start = end + 1;
		}
		EXPECT_EQ(seen, expected);
		// The outputs of the single checks are strung together and must equal the output for the
		// whole file below.
		all += checked.out;
	}
	EXPECT_NE(all.find(std::string("\tzero-site-price\t") + kZeroSite + "\n"), std::string::npos);

	ToolResult checked = RunTool({"check", fFile});
	EXPECT_EQ(checked.exitCode, 1);
	EXPECT_EQ(checked.out, all);

	// The same questions as JSON, the texts whole.
	ToolResult json = RunTool({"check", fFile, "--json"});
	EXPECT_EQ(json.exitCode, 1);
	nlohmann::json parsed = nlohmann::json::parse(json.out);
	// The JSON is one flat array with an item per question, so count runs on across products while
	// index stays the product's.
	size_t count = 0;
	for (size_t index = 0; index < rows.size(); index++) {
		for (const std::string& question : rows[index].questions) {
			// Indexing past the end of a non-const array would add null items to it, so a short
			// answer stops the test here.
			ASSERT_LT(count, parsed.size());
			const nlohmann::json& item = parsed[count++];
			EXPECT_EQ(item["index"], index);
			EXPECT_EQ(item["name"], rows[index].name);
			EXPECT_EQ(item["question"], question);
			if (question == "zero-site-price") {
				EXPECT_EQ(item["text"], kZeroSite);
			}
		}
	}
	// No items are left over after the expected ones.
	EXPECT_EQ(parsed.size(), count);
}

TEST_F(CheckToolTest, NothingToAskAndFailures)
{
	// No products: nothing to ask.
	ToolResult empty = RunTool({"check", fFile});
	EXPECT_EQ(empty.exitCode, 0);
	EXPECT_EQ(empty.out, "");
	ToolResult emptyJson = RunTool({"check", fFile, "--json"});
	EXPECT_EQ(emptyJson.exitCode, 0);
	// An empty list is still printed as an array, so a reader of the JSON can parse it like any
	// other answer.
	EXPECT_EQ(nlohmann::json::parse(emptyJson.out), nlohmann::json::array());

	// A product that asks nothing, at index 0. It makes index 1 the first one out of range, and
	// the exit codes below cannot come from a question.
	addProduct({});
	struct Row {
		std::vector<std::string> arguments;
		int exitCode;
		std::string message;
	};
	// A number past the end is a failure of the request, with exit code 1. A negative number or a
	// word is not an index at all and counts as a wrong command line, with exit code 2.
	const std::vector<Row> rows = {
		{{"check", fFile, "1"}, 1, "no product entry 1 (the file holds 1)"},
		{{"check", fDir + "/missing"}, 1, "No such file or directory"},
		{{"check", fFile, "-1"}, 2, "INDEX must be"},
		{{"check", fFile, "first"}, 2, "INDEX must be"},
		{{"check"}, 2, "usage: remitto-tool check FILE [INDEX] [--json]"},
		{{"check", fFile, "0", "1"}, 2, "usage: remitto-tool check"},
		{{"check", fFile, "--yaml"}, 2, "unknown option '--yaml'"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.message);
		EXPECT_EQ(ExpectRefusal(row.arguments, row.exitCode, row.message).out, "");
	}
	// The same file and product pass with valid arguments, so the refusals above come from the
	// arguments.
	EXPECT_EQ(RunTool({"check", fFile, "0"}).exitCode, 0);
}
