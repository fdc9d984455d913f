// Runs the built remitto-tool and gives tests temporary files to run it on.
#ifndef TOOL_TEST_SUPPORT_H
#define TOOL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ToolResult {
	int exitCode = -1;
	std::string out;
	std::string err;
};

// Runs remitto-tool with the arguments, standard input empty, and collects
// both output streams.
ToolResult RunTool(const std::vector<std::string>& arguments);

// Runs remitto-tool with the arguments and checks that it exits with
// exitCode and writes one line holding message to standard error; the
// result is returned for what a test checks besides.
ToolResult ExpectRefusal(
	const std::vector<std::string>& arguments, int exitCode, const std::string& message);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// A fresh temporary folder per test, removed with everything in it.
class ToolTest : public testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	std::string fDir;
};

#endif // TOOL_TEST_SUPPORT_H
