// Runs the built remitto-tool on temporary files.

#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kTool[] = PELCOR_BINARY_DIR "/bin/remitto-tool";

struct Result {
	int exitCode = -1;
	std::string out;
	std::string err;
};

Result runTool(const std::vector<std::string>& arguments)
{
	Result result;
	int outPipe[2], errPipe[2];
	if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
		ADD_FAILURE() << "pipe: " << strerror(errno);
		return result;
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
	posix_spawn_file_actions_addclose(&actions, outPipe[0]);
	posix_spawn_file_actions_addclose(&actions, errPipe[0]);

	std::vector<char*> argv;
	argv.push_back((char*)kTool);
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(nullptr);
	pid_t child;
	int spawned = posix_spawn(&child, kTool, &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(outPipe[1]);
	close(errPipe[1]);
	if (spawned != 0) {
		ADD_FAILURE() << "cannot run " << kTool << ": " << strerror(spawned);
		close(outPipe[0]);
		close(errPipe[0]);
		return result;
	}

	// Both pipes at once, so a large output cannot block the tool.
	struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
	std::string* sinks[2] = {&result.out, &result.err};
	int open = 2;
	while (open > 0) {
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t count = read(fds[i].fd, buffer, sizeof(buffer));
			if (count > 0) {
				sinks[i]->append(buffer, count);
			} else {
				close(fds[i].fd);
				fds[i].fd = -1;
				open--;
			}
		}
	}
	int status = 0;
	waitpid(child, &status, 0);
	result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ToolTest : public testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/tool-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fDir = pattern;
		fFile = fDir + "/Remitto";
		BFile file(fFile.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file);
		ASSERT_EQ(resources.AddResource('MIMS', 1, "application/x-vnd.test", 23, "BEOS:APP_SIG"),
			B_OK);
		ASSERT_EQ(resources.AddResource('pent', 0, "\0\1\2\0binary", 10), B_OK);
		ASSERT_EQ(resources.AddResource('strs', -3, "", 0), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}

	void TearDown() override
	{
		if (!fDir.empty()) {
			nftw(fDir.c_str(),
				[](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
				8, FTW_DEPTH | FTW_PHYS);
		}
	}

	std::string fDir;
	std::string fFile;
};

TEST_F(ToolTest, ListsGetsPutsAndRemoves)
{
	Result listed = runTool({"resources", fFile});
	EXPECT_EQ(listed.exitCode, 0) << listed.err;
	EXPECT_EQ(listed.out, "MIMS\t1\t23\tBEOS:APP_SIG\npent\t0\t10\t\nstrs\t-3\t0\t\n");
	EXPECT_EQ(listed.err, "");

	Result got = runTool({"get", fFile, "pent", "0"});
	EXPECT_EQ(got.exitCode, 0) << got.err;
	EXPECT_EQ(got.out, std::string("\0\1\2\0binary", 10));

	// A text is stored with its NUL; a file's bytes as they are.
	ASSERT_EQ(runTool({"put", fFile, "strs", "27", "--string", "Rates"}).exitCode, 0);
	EXPECT_EQ(runTool({"get", fFile, "strs", "27"}).out, std::string("Rates\0", 6));
	std::string data = fDir + "/data";
	writeFile(data, std::string("\xFF\0\x10", 3));
	ASSERT_EQ(runTool({"put", fFile, "ICON", "101", "--file", data, "--name", "BEOS:L:STD_ICON"})
				  .exitCode,
		0);
	EXPECT_EQ(runTool({"get", fFile, "ICON", "101"}).out, std::string("\xFF\0\x10", 3));

	// Replacing keeps the name unless a new one is given.
	ASSERT_EQ(runTool({"put", fFile, "MIMS", "1", "--string", "application/x-other"}).exitCode, 0);
	ASSERT_EQ(runTool({"put", fFile, "pent", "0", "--name", "list", "--string", ""}).exitCode, 0);
	ASSERT_EQ(runTool({"remove", fFile, "strs", "-3"}).exitCode, 0);
	listed = runTool({"resources", fFile});
	EXPECT_EQ(listed.out, "MIMS\t1\t20\tBEOS:APP_SIG\npent\t0\t1\tlist\nstrs\t27\t6\t\n"
						  "ICON\t101\t3\tBEOS:L:STD_ICON\n");

	// The extremes of an id.
	ASSERT_EQ(runTool({"put", fFile, "min ", "-2147483648", "--string", "a"}).exitCode, 0);
	ASSERT_EQ(runTool({"put", fFile, "max ", "2147483647", "--string", "b"}).exitCode, 0);
	EXPECT_EQ(runTool({"get", fFile, "min ", "-2147483648"}).out, std::string("a\0", 2));
	EXPECT_EQ(runTool({"get", fFile, "max ", "+2147483647"}).out, std::string("b\0", 2));
}

TEST_F(ToolTest, PutCreatesAMissingFile)
{
	std::string fresh = fDir + "/new.rsrc";
	Result put = runTool({"put", fresh, "strs", "30", "--string", "Contact"});
	ASSERT_EQ(put.exitCode, 0) << put.err;
	EXPECT_EQ(readFile(fresh).substr(0, 4), std::string("RS\0\0", 4));
	EXPECT_EQ(runTool({"resources", fresh}).out, "strs\t30\t8\t\n");
}

TEST_F(ToolTest, FailuresSayWhyOnOneLine)
{
	std::string damaged = fDir + "/damaged";
	std::string original = readFile(fFile);
	writeFile(damaged, original.substr(0, original.size() - 5));
	std::string text = fDir + "/notes.txt";
	writeFile(text, "just text\n");
	std::string missing = fDir + "/missing";

	struct Row {
		std::vector<std::string> arguments;
		std::string message; // a part of the one line on standard error
	};
	const std::vector<Row> rows = {
		{{}, "usage: remitto-tool COMMAND"},
		{{"frobnicate"}, "unknown command 'frobnicate'"},
		{{"resources"}, "usage: remitto-tool resources FILE"},
		{{"resources", fFile, "extra"}, "usage: remitto-tool resources FILE"},
		{{"resources", missing}, missing + ": No such file or directory"},
		{{"resources", damaged}, damaged + ": Bad data"},
		{{"resources", fDir}, fDir + ": Is a directory"},
		{{"get", fFile, "pen", "0"}, "TYPE must be exactly four characters"},
		{{"get", fFile, "pents", "0"}, "TYPE must be exactly four characters"},
		{{"get", fFile, "pent", "1x"}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", ""}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", " 1"}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", "0x10"}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", "2147483648"}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", "-2147483649"}, "ID must be a decimal 32-bit number"},
		{{"get", fFile, "pent", "7"}, fFile + ": no resource 'pent' 7"},
		{{"get", damaged, "pent", "0"}, damaged + ": Bad data"},
		{{"put", fFile, "pent", "1"}, "usage: remitto-tool put FILE TYPE ID"},
		{{"put", fFile, "pent", "1", "--string"}, "usage: remitto-tool put"},
		{{"put", fFile, "pent", "1", "--string", "a", "--file", text}, "usage: remitto-tool put"},
		{{"put", fFile, "pent", "1", "--string", "a", "--string", "b"}, "usage: remitto-tool put"},
		{{"put", fFile, "pent", "1", "--colour", "red"}, "usage: remitto-tool put"},
		{{"put", fFile, "pent", "1", "--file", missing}, missing + ": No such file or directory"},
		{{"put", damaged, "pent", "1", "--string", "a"}, damaged + ": Bad data"},
		{{"put", text, "pent", "1", "--string", "a"}, text + ": not a resource file"},
		{{"remove", fFile, "pent", "9"}, fFile + ": no resource 'pent' 9"},
		{{"remove", missing, "pent", "0"}, missing + ": No such file or directory"},
		{{"remove", damaged, "pent", "0"}, damaged + ": Bad data"},
	};
	for (const Row& row : rows) {
		std::string command;
		for (const std::string& argument : row.arguments)
			command += " '" + argument + "'";
		SCOPED_TRACE(command);
		Result result = runTool(row.arguments);
		EXPECT_EQ(result.exitCode, 1);
		EXPECT_EQ(result.out, "");
		EXPECT_EQ(result.err.rfind("remitto-tool: ", 0), 0u) << result.err;
		EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
		ASSERT_FALSE(result.err.empty());
		EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
	}

	// Nothing that failed changed a file or left one behind.
	EXPECT_EQ(readFile(fFile), original);
	EXPECT_EQ(readFile(damaged), original.substr(0, original.size() - 5));
	EXPECT_EQ(readFile(text), "just text\n");
	struct stat info;
	EXPECT_NE(stat(missing.c_str(), &info), 0);
}

TEST_F(ToolTest, HelpExplainsEveryCommand)
{
	for (const char* word : {"--help", "help"}) {
		SCOPED_TRACE(word);
		Result help = runTool({word});
		EXPECT_EQ(help.exitCode, 0);
		EXPECT_EQ(help.err, "");
		for (const char* usage : {"remitto-tool resources FILE", "remitto-tool get FILE TYPE ID",
				 "remitto-tool put FILE TYPE ID (--file PATH | --string TEXT) [--name NAME]",
				 "remitto-tool remove FILE TYPE ID"}) {
			EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
		}
	}
}

} // namespace
