// The built program's command line: options, usage errors and a start
// without a display, run as a user runs it.

#include <PelcorVersion.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

// Spawns the built binary as a child process and compares its exit code and output text with what
// each case expects. Every test goes through runProgram, which sends the child's output to files
// in a temporary folder, waits for it to end and hands back what was written. Runs share no state,
// so the tests can go in any order. The expected codes are 0 for an answered option, 2 for a usage
// error and 1 for a start that cannot go on.
extern char** environ;

namespace {

const char kProgram[] = PELCOR_BINARY_DIR "/bin/pelcor-author";

struct ProgramRun {
	// Stays -1 when the program could not be spawned or a signal ended it; a normal exit gives 0
	// to 255, so the two cannot be confused.
	int exitCode = -1;
	std::string out;
	std::string err;
};

// Runs the program with arguments, its standard input empty, in the test's
// environment less the variables named in unset.
ProgramRun runProgram(
	const std::vector<std::string>& arguments, const std::vector<std::string>& unset = {})
{
	TempFolder folder("pelcor-cli");
	std::string outPath = folder.PathOf("out");
	std::string errPath = folder.PathOf("err");
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	// Files instead of pipes let the parent wait first and read afterwards: no pipe buffer can
	// fill up and block the child.
	posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
	posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);

	// The array holds pointers into the caller's strings, which must stay alive until the spawn;
	// posix_spawn needs a null at the end of both arrays.
	std::vector<char*> argv{(char*)kProgram};
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(nullptr);
	std::vector<char*> environment;
	for (char** variable = environ; *variable != nullptr; variable++) {
		bool keep = true;
		// The "=" is part of the comparison, so "DISPLAY" drops "DISPLAY=:0" (8 characters
		// compared) but keeps "DISPLAYS=1".
		for (const std::string& name : unset)
			keep = keep && strncmp(*variable, (name + "=").c_str(), name.size() + 1) != 0;
		if (keep)
			environment.push_back(*variable);
	}
	environment.push_back(nullptr);

	ProgramRun run;
	pid_t child;
	int spawned = posix_spawn(&child, kProgram, &actions, nullptr, argv.data(), environment.data());
	posix_spawn_file_actions_destroy(&actions);
	// posix_spawn returns the error number itself, so errno is not consulted.
	if (spawned != 0) {
		ADD_FAILURE() << "cannot run " << kProgram << ": " << strerror(spawned);
		return run;
	}
	int status = 0;
	waitpid(child, &status, 0);
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	run.out = readFile(outPath);
	run.err = readFile(errPath);
	return run;
}

TEST(CommandLineTest, HelpAndVersionAnswerAndExit)
{
	for (const char* option : {"--help", "-h"}) {
		SCOPED_TRACE(option);
		// The bad option behind the good one shows that help wins: were it looked at, the exit
		// code would be 2.
		ProgramRun run = runProgram({option, "--no-such-option"});
		EXPECT_EQ(run.exitCode, 0);
		EXPECT_EQ(run.out.rfind("Usage: pelcor-author [--remitto PATH] [FILE...]\n", 0), 0u)
			<< run.out;
		EXPECT_NE(run.out.find("-r, --remitto PATH"), std::string::npos);
		EXPECT_EQ(run.err, "");
	}
	for (const char* option : {"--version", "-V"}) {
		SCOPED_TRACE(option);
		ProgramRun run = runProgram({option});
		EXPECT_EQ(run.exitCode, 0);
		EXPECT_EQ(run.out, std::string("pelcor-author ") + PELCOR_VERSION + "\n");
		EXPECT_EQ(run.err, "");
	}
}

TEST(CommandLineTest, UsageErrorsExitWithTwoAndOneLine)
{
	struct Row {
		std::vector<std::string> arguments;
		std::string error;
	};
	const std::string see = " (see 'pelcor-author --help')\n";
	std::vector<Row> rows = {
		{{"--frob"}, "pelcor-author: unknown option '--frob'" + see},
		{{"-x", "file.txt"}, "pelcor-author: unknown option '-x'" + see},
		{{"--remitto"}, "pelcor-author: a file name is needed after '--remitto'" + see},
		{{"-r"}, "pelcor-author: a file name is needed after '-r'" + see},
		{{"--remitto="}, "pelcor-author: an empty file name for '--remitto='" + see},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.arguments.front());
		ProgramRun run = runProgram(row.arguments);
		EXPECT_EQ(run.exitCode, 2);
		EXPECT_EQ(run.err, row.error);
		EXPECT_EQ(run.out, "");
	}
}

// Before Qt is started, so no Qt message and no abort.
TEST(CommandLineTest, WithoutADisplayItSaysSoAndExitsWithOne)
{
	// QT_QPA_PLATFORM goes too, because a value such as "offscreen" lets Qt run with no display.
	ProgramRun run = runProgram({"file.txt"}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
	EXPECT_EQ(run.exitCode, 1);
	EXPECT_EQ(
		run.err, "pelcor-author: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
	EXPECT_EQ(run.out, "");
}

TEST(CommandLineTest, ARemittoFileThatCannotBeUsedIsRefused)
{
	TempFolder folder("pelcor-cli");
	struct Row {
		std::string path;
		std::string reason;
	};
	std::vector<Row> rows = {
		{folder.PathOf("missing"), "No such file or directory"},
		{folder.Path(), "not a regular file"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path);
		ProgramRun run = runProgram({"--remitto", row.path});
		EXPECT_EQ(run.exitCode, 1);
		// A missing display also exits with 1, so only the text tells the two failures apart.
		EXPECT_EQ(run.err,
			"pelcor-author: cannot use '" + row.path + "' as the Remitto file: " + row.reason
				+ "\n");
	}
}

} // namespace
