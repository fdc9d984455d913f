// What remitto-tool refuses, each with one line and nothing changed: special
// files, an output that is the input, oversized data, files it may not
// write as a whole, and a lock another program keeps.

#include "ToolTestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder comes from the build as a string literal, which the compiler joins to the rest of the
// path.
const std::string kSample = PELCOR_SOURCE_DIR "/samples/products/00-pixel-painter.txt";

// Every test starts from a file with one resource put in directly and one imported product, which
// the exports address as index 0.
class ToolRefusalTest : public ToolTest {
protected:
	void SetUp() override
	{
		ToolTest::SetUp();
		fFile = fDir + "/Remitto";
		ASSERT_EQ(
			RunTool({"put", fFile, "MIMS", "1", "--string", "application/x-vnd.test"}).exitCode, 0);
		ToolResult imported = RunTool({"import", fFile, kSample});
		ASSERT_EQ(imported.exitCode, 0) << imported.err;
	}

	std::string fFile;
};

// Has no exit code, because expectRefused expects 1 for every row.
struct Row {
	std::vector<std::string> arguments;
	std::string message;
};

// Runs one row under a trace of its command line, so a failure in the shared check shows which row
// it came from.
void expectRefused(const Row& row)
{
	std::string line;
	for (const std::string& argument : row.arguments)
		line += argument + " ";
	SCOPED_TRACE(line);
	ExpectRefusal(row.arguments, 1, row.message);
}

TEST_F(ToolRefusalTest, SpecialFilesAreRefusedWithoutWaiting)
{
	// Opening a pipe for reading normally waits for a writer, and none comes here. A command that
	// opened it without care would hang the test.
	std::string fifo = fDir + "/fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	std::string zero = fDir + "/zero";
	// The link leads to a device that yields zeros without end, so reading until the end of the
	// file would not finish. The type has to be judged at the link's target.
	ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
	std::string before = ReadWholeFile(fFile);

	const std::vector<Row> rows = {
		{{"resources", fifo}, fifo + ": Not a regular file"},
		{{"get", fifo, "MIMS", "1"}, fifo + ": Not a regular file"},
		{{"products", zero}, zero + ": Not a regular file"},
		{{"import", fifo, kSample}, fifo + ": Not a regular file"},
		{{"import", fFile, fifo}, fifo + ": cannot be read"},
		{{"import", fFile, zero}, zero + ": cannot be read"},
		{{"put", fFile, "DATA", "1", "--file", fifo}, fifo + ": Not a regular file"},
		{{"put", fFile, "DATA", "1", "--file", zero}, zero + ": Not a regular file"},
		{{"put", fifo, "DATA", "1", "--string", "x"}, fifo + ": Not a regular file"},
		{{"export", fFile, "0", fifo}, fifo + ": Not a regular file"},
	};
	for (const Row& row : rows)
		expectRefused(row);
	EXPECT_EQ(ReadWholeFile(fFile), before);
	struct stat info;
	// The export must not have replaced the pipe with a regular file; lstat looks at the name
	// itself and follows no link.
	ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
	EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ToolRefusalTest, AnExportOntoTheFileReadIsRefusedBeforeAnythingIsEmptied)
{
	std::string link = fDir + "/link";
	ASSERT_EQ(symlink(fFile.c_str(), link.c_str()), 0);
	std::string before = ReadWholeFile(fFile);
	// The same file is reached by its own path and through a symbolic link on either side, so
	// comparing path strings would miss two of the three rows. The message names the output
	// argument as given.
	const std::vector<Row> rows = {
		{{"export", fFile, "0", fFile}, fFile + ": is the file read"},
		{{"export", fFile, "0", link}, link + ": is the file read"},
		{{"export", link, "0", fFile}, fFile + ": is the file read"},
	};
	for (const Row& row : rows)
		expectRefused(row);
	EXPECT_EQ(ReadWholeFile(fFile), before);

	// Another hard link of the same file is the same file.
	std::string hard = fDir + "/hard";
	// The leading :: is needed because the local string named link hides the function.
	ASSERT_EQ(::link(fFile.c_str(), hard.c_str()), 0);
	expectRefused({{"export", fFile, "0", hard}, hard + ": is the file read"});
	EXPECT_EQ(ReadWholeFile(fFile), before);
}

TEST_F(ToolRefusalTest, DataTooLargeForAResourceIsRefusedBeforeItIsRead)
{
	std::string huge = fDir + "/huge";
	// The test needs just the file's size. The cast in the ftruncate call below comes before the
	// shift, since 100 << 30 does not fit a 32-bit int.
	int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
	ASSERT_GE(fd, 0);
	// Sparse: 100 GiB that take no room.
	ASSERT_EQ(ftruncate(fd, (off_t)100 << 30), 0);
	close(fd);
	std::string before = ReadWholeFile(fFile);
	// 107374182400 is 100 times 2 to the 30th; the limit, 268435456, is 256 MiB. Refusing by size
	// alone keeps the tool from reading 100 GiB.
	expectRefused({{"put", fFile, "DATA", "1", "--file", huge},
		huge + ": too large for a resource (107374182400 bytes; at most 268435456)"});
	EXPECT_EQ(ReadWholeFile(fFile), before);
}

TEST_F(ToolRefusalTest, AFileWithSeveralHardLinksIsNotWritten)
{
	std::string other = fDir + "/other";
	ASSERT_EQ(link(fFile.c_str(), other.c_str()), 0);
	std::string before = ReadWholeFile(fFile);
	const std::string message = "File has several hard links; writing one name would split them";
	// put, remove and import are all covered, and both names are tried, since neither link is more
	// original than the other.
	const std::vector<Row> rows = {
		{{"put", fFile, "DATA", "1", "--string", "x"}, fFile + ": " + message},
		{{"remove", other, "MIMS", "1"}, other + ": " + message},
		{{"import", fFile, kSample}, fFile + ": " + message},
	};
	for (const Row& row : rows)
		expectRefused(row);
	EXPECT_EQ(ReadWholeFile(fFile), before);
	EXPECT_EQ(ReadWholeFile(other), before);
}

TEST_F(ToolRefusalTest, ALockHeldByAnotherProgramIsWaitedForThenReported)
{
	int holder = open(fFile.c_str(), O_RDONLY);
	ASSERT_GE(holder, 0);
	// An flock lock belongs to this opening of the file, so the tool's own opening of it conflicts
	// even though this process started the tool.
	ASSERT_EQ(flock(holder, LOCK_EX), 0);
	std::string before = ReadWholeFile(fFile);
	// Calls RunTool directly because standard error holds two messages here, the notice of waiting
	// and the final error, while ExpectRefusal demands a single line.
	ToolResult result = RunTool({"put", fFile, "DATA", "1", "--string", "x"});
	close(holder);
	EXPECT_EQ(result.exitCode, 1);
	EXPECT_NE(result.err.find("waiting for " + fFile), std::string::npos) << result.err;
	EXPECT_NE(result.err.find(fFile + ": File is locked by another program\n"), std::string::npos)
		<< result.err;
	EXPECT_EQ(ReadWholeFile(fFile), before);
}

// A file shared by a group, written by a member who is not its owner: the
// write goes through, keeps the group and mode, and says that the owner
// changed.
TEST_F(ToolRefusalTest, AChangeOfOwnerIsToldOnStandardError)
{
	// Giving files to other users and taking on their IDs both need root.
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	// Plain numbers do; no accounts with these IDs need to exist.
	const uid_t kOwner = 4321, kWriter = 4322;
	const gid_t kGroup = 8765;
	// The test folder is made private to its owner. The group needs to enter it and to create
	// files in it for the write to succeed.
	ASSERT_EQ(chown(fDir.c_str(), 0, kGroup), 0);
	ASSERT_EQ(chmod(fDir.c_str(), 0770), 0);
	ASSERT_EQ(chown(fFile.c_str(), kOwner, kGroup), 0);
	ASSERT_EQ(chmod(fFile.c_str(), 0660), 0);
	// The other user may not enter the build folder (a clone in root's
	// home is private to root), so it runs a copy from the shared folder.
	const std::string tool = fDir + "/remitto-tool";
	std::filesystem::copy_file(PELCOR_BINARY_DIR "/bin/remitto-tool", tool);
	ASSERT_EQ(chmod(tool.c_str(), 0755), 0);

	int err[2];
	ASSERT_EQ(pipe(err), 0);
	fflush(nullptr);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	// The child leaves through execl or _exit, so it does not run the test program's own exit
	// handlers.
	if (child == 0) {
		gid_t groups[] = {kGroup};
		dup2(err[1], 2);
		int null = open("/dev/null", O_RDWR);
		dup2(null, 0);
		dup2(null, 1);
		// The user ID goes last, since the process loses the right to change its groups with it.
		// The primary group is 4322, so membership in kGroup comes from the supplementary list
		// alone.
		if (setgroups(1, groups) != 0 || setgid(kWriter) != 0 || setuid(kWriter) != 0)
			_exit(3);
		execl(tool.c_str(), tool.c_str(), "put", fFile.c_str(), "DATA", "1", "--string", "shared",
			nullptr);
		// Reached when execl fails. The codes 3 and 4 tell a failed change of identity and a
		// failed start apart in the exit status checked below.
		_exit(4);
	}
	// Without this the read loop would not end, as the parent itself would still hold the pipe
	// open for writing.
	close(err[1]);
	std::string message;
	char buffer[512];
	// Reads to the end before waiting for the child, so a full pipe cannot leave both processes
	// waiting for each other.
	for (ssize_t count; (count = read(err[0], buffer, sizeof(buffer))) > 0;)
		message.append(buffer, count);
	close(err[0]);
	int result = 0;
	ASSERT_EQ(waitpid(child, &result, 0), child);
	ASSERT_TRUE(WIFEXITED(result));
	EXPECT_EQ(WEXITSTATUS(result), 0) << message;
	EXPECT_NE(message.find(fFile + ": written, but its owner could not be kept"), std::string::npos)
		<< message;
	EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
	struct stat info;
	ASSERT_EQ(stat(fFile.c_str(), &info), 0);
	// The file now belongs to the writer, while its group and mode are those set before the run.
	EXPECT_EQ(info.st_uid, kWriter);
	EXPECT_EQ(info.st_gid, kGroup);
	// The mask drops the file type and keeps the permission, set-ID and sticky bits.
	EXPECT_EQ(info.st_mode & 07777, 0660u);
	EXPECT_NE(ReadWholeFile(fFile).find("shared"), std::string::npos);
}

} // namespace
