// What one call of remitto-tool costs before it does anything, against a
// trivial process (/bin/true), and what an import into a file of 10,000
// resources costs, against the tool listing that file.
//
//   tool-cost-bench [FOLDER] [ROUNDS]
//
// Calls alternate between the cases; prints medians with their spread and
// the ratios of the medians.

#include "BenchStats.h"

#include <File.h>
#include <Resources.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kTool[] = PELCOR_BINARY_DIR "/bin/remitto-tool";
const char kSample[] = PELCOR_SOURCE_DIR "/samples/products/00-pixel-painter.txt";

// Runs the program with its output thrown away; its exit code, or -1.
int runQuietly(const std::vector<std::string>& arguments)
{
	// File actions run in the child alone, so the tool's descriptors 1 and 2 go to /dev/null while
	// the benchmark can still print its own results.
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	// The pointers borrow the strings in arguments, which outlive the spawn; the list has to end
	// with a null pointer.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(nullptr);
	pid_t child;
	// posix_spawn searches no PATH, so the first argument has to be the path of the program.
	int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0)
		return -1;
	int status = 0;
	// Waiting here puts the child's whole life, from spawn to exit, inside the caller's timing. A
	// child ended by a signal has no exit code and gives -1, which the callers' test against 0
	// counts as a failure.
	if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

// Writes a fresh resource file with the signature and count small resources; a count of 0 leaves
// the signature alone. The old file is unlinked first, so nothing from an earlier run adds to the
// count.
bool makeFile(const std::string& path, int count)
{
	unlink(path.c_str());
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file);
	const char signature[] = "application/x-vnd.pelcor-remitto";
	resources.AddResource('MIMS', 1, signature, sizeof(signature), "BEOS:APP_SIG");
	for (int32 id = 0; id < count; id++) {
		std::string data = "resource " + std::to_string(id);
		// The size takes in the terminating null: "resource 7" has 10 characters and is stored as
		// 11 bytes.
		resources.AddResource('DATA', id, data.c_str(), data.size() + 1);
	}
	return resources.Sync() == B_OK;
}

void print(const char* label, const bench::Spread& spread)
{
	printf(
		"  %-44s %8.2f ms median (%.2f to %.2f)\n", label, spread.median, spread.low, spread.high);
}

} // namespace

int main(int argc, char** argv)
{
	std::string folder = argc > 1 ? argv[1] : "/tmp";
	int rounds = argc > 2 ? atoi(argv[2]) : 101;
	// atoi gives 0 for text that is no number, which becomes one round here, so each median has at
	// least one time behind it. With the default 101 rounds the median is the 51st of the sorted
	// times.
	if (rounds < 1)
		rounds = 1;
	std::string small = folder + "/tool-cost-bench-small";
	std::string large = folder + "/tool-cost-bench-large";
	if (!makeFile(small, 0) || !makeFile(large, 10000)) {
		fprintf(stderr, "tool-cost-bench: cannot make the files in %s\n", folder.c_str());
		return 1;
	}

	std::vector<double> trivial, tool, listing, import;
	bool failed = false;
	for (int round = 0; round < rounds && !failed; round++) {
		trivial.push_back(bench::TimeMilliseconds([&] { runQuietly({"/bin/true"}); }));
		tool.push_back(bench::TimeMilliseconds([&] {
			// The |= keeps an earlier failure when a later call succeeds; the loop then stops at
			// the end of the round.
			failed |= runQuietly({kTool, "resources", small}) != 0;
		}));
		listing.push_back(bench::TimeMilliseconds([&] {
			failed |= runQuietly({kTool, "resources", large}) != 0;
		}));
		import.push_back(bench::TimeMilliseconds(
			[&] { failed |= runQuietly({kTool, "import", large, kSample}) != 0;
	}));
}
// Both files go before the failure check, so a failed run removes them too.
unlink(small.c_str());
unlink(large.c_str());
if (failed) {
	fprintf(stderr, "tool-cost-bench: a call of %s failed\n", kTool);
	return 1;
}

bench::Spread trivialSpread = bench::SpreadOf(trivial);
bench::Spread toolSpread = bench::SpreadOf(tool);
bench::Spread listingSpread = bench::SpreadOf(listing);
bench::Spread importSpread = bench::SpreadOf(import);
printf("remitto-tool, %d calls each:\n", rounds);
print("/bin/true", trivialSpread);
print("remitto-tool resources (empty file)", toolSpread);
print("remitto-tool resources (10,000 resources)", listingSpread);
print("remitto-tool import (into 10,000 resources)", importSpread);
// With medians of 3 ms for the tool and 1 ms for /bin/true this prints 3.00x.
printf("  fixed cost %.2fx /bin/true\n", toolSpread.median / trivialSpread.median);
printf("  import into 10,000 resources %.2fx listing them\n",
	importSpread.median / listingSpread.median);
return 0;
}
