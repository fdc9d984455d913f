// remitto-tool commands that read, change and write one file, run at once.

#include "ToolTestSupport.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

class ToolConcurrencyTest : public ToolTest {};

TEST_F(ToolConcurrencyTest, ImportsStartedAtOnceEachAddTheirEntry)
{
	const int kImports = 8;
	std::string remitto = fDir + "/Remitto";
	// The file exists before the imports start, so they compete over changing it and not over
	// creating it.
	ASSERT_EQ(
		RunTool({"put", remitto, "MIMS", "1", "--string", "application/x-vnd.test"}).exitCode, 0);
	std::vector<std::string> entries;
	for (int i = 0; i < kImports; i++) {
		std::string path = fDir + "/entry" + std::to_string(i) + ".txt";
		WriteWholeFile(path,
			"ProductEntry Begin: \nProductEntry Name: Product " + std::to_string(i)
				+ "\nProductEntry SitePrice: 100\nProductEntry End: \n");
		entries.push_back(path);
	}

	// Sized before the threads start: each thread writes its own element and the vector is not
	// resized, so no lock is needed.
	std::vector<ToolResult> results(kImports);
	std::vector<std::thread> threads;
	// The index is captured by value because the loop goes on changing i while the threads run.
	for (int i = 0; i < kImports; i++)
		threads.emplace_back([&, i] { results[i] = RunTool({"import", remitto, entries[i]}); });
	for (std::thread& thread : threads)
		thread.join();
	for (const ToolResult& result : results)
		EXPECT_EQ(result.exitCode, 0) << result.err;

	ToolResult listed = RunTool({"products", remitto});
	ASSERT_EQ(listed.exitCode, 0) << listed.err;
	// One line per product: an import that overwrote another's change would leave fewer than 8.
	EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), kImports) << listed.out;
	for (int i = 0; i < kImports; i++) {
		// The tabs on both sides match the name as a whole column.
		EXPECT_NE(listed.out.find("\tProduct " + std::to_string(i) + "\t"), std::string::npos)
			<< "entry " << i << " lost";
	}
}

} // namespace
