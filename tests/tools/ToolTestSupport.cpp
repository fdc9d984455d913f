/*
 * Starts the tool as a child process and gathers its exit code and both output streams in a
 * ToolResult. ExpectRefusal builds on RunTool and adds the checks common to refused commands.
 * ToolTest makes a folder before a test and deletes it afterwards, and the two file helpers fill
 * and read files there as raw bytes. A derived SetUp has to call the base one before it uses fDir.
 */
#include "ToolTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char kTool[] = PELCOR_BINARY_DIR "/bin/remitto-tool";

} // namespace

ToolResult RunTool(const std::vector<std::string>& arguments)
{
	ToolResult result;
	int outPipe[2], errPipe[2];
	if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
		ADD_FAILURE() << "pipe: " << strerror(errno);
		// The result still has exit code -1, which no normal exit gives.
		return result;
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
	// The child writes to the pipes and has no use for their read ends.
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
	// The parent's write ends have to go, or the reads below would not see the end of the output.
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
			// A closed stream has descriptor -1, which poll ignores. A hang-up also sets revents,
			// and the read then returns 0.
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
	// A tool killed by a signal gives -1 and so matches no expected code.
	result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

ToolResult ExpectRefusal(
	const std::vector<std::string>& arguments, int exitCode, const std::string& message)
{
	ToolResult result = RunTool(arguments);
	EXPECT_EQ(result.exitCode, exitCode);
	EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
	EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
	return result;
}

std::string ReadWholeFile(const std::string& path)
{
	// A file that cannot be opened gives an empty string, not a failure.
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
	// The stream is a temporary, so the file is flushed and closed when this statement ends.
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void ToolTest::SetUp()
{
	// An array, because mkdtemp writes the final name into it.
	char pattern[] = "/tmp/tool-test-XXXXXX";
	ASSERT_NE(mkdtemp(pattern), nullptr);
	fDir = pattern;
}

void ToolTest::TearDown()
{
	if (!fDir.empty()) {
		// FTW_DEPTH visits the contents before their folder, which must be empty to be removed.
		// FTW_PHYS removes symbolic links themselves and does not follow them out of the folder.
		nftw(
			fDir.c_str(),
			[](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
			FTW_DEPTH | FTW_PHYS);
	}
}
