// How BResources treats the file around the block: whole-file replacement,
// what it keeps, when it leaves the file alone, and its lock.

#include "StorageTestSupport.h"

#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace storage_test;

namespace {

// Later tests count on these three entries and their order: 'strs' 27 is listed[2], and a resource
// added afterwards is listed[3].
std::vector<TestResource> someResources()
{
	return {
		{'MIMS', 1, "BEOS:APP_SIG", std::string("application/x-vnd.test\0", 23)},
		{'pent', 0, "", std::string(552, 'p')},
		{'strs', 27, "", std::string("Rates\0", 6)},
	};
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. On failure the
// caller gets a zeroed struct. Pass false to look at a link itself instead of its target.
struct stat statOf(const std::string& path, bool follow = true)
{
	struct stat info = {};
	EXPECT_EQ(follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info), 0) << path;
	return info;
}

// Runs a complete open, add and write cycle and returns the first status that is not B_OK. It
// makes no gtest assertions, so a forked child can use it and report through its exit code. Both
// objects are gone on return, so a loop of calls takes and gives up the file's lock each time.
status_t addOne(const std::string& path, type_code type, int32 id, const std::string& data)
{
	BFile file(path.c_str(), B_READ_WRITE);
	status_t status = file.InitCheck();
	BResources resources;
	if (status == B_OK)
		status = resources.SetTo(&file);
	if (status == B_OK)
		status = resources.AddResource(type, id, data.data(), data.size());
	if (status == B_OK)
		status = resources.Sync();
	return status;
}

class ResourcesFileTest : public testing::Test {
protected:
	void SetUp() override { ASSERT_TRUE(fDir.Valid()); }

	// A plain file with a dead slot, so that any rewrite changes its bytes.
	std::string MakeFile(const char* leaf = "Remitto")
	{
		BlockOptions options;
		options.deadSlot = true;
		std::string path = fDir.Path(leaf);
		Bytes block = BuildBlock(someResources(), options).bytes;
		WriteBytes(path, BuildFile(Container::kPlainX86, block).bytes);
		return path;
	}

	TempDir fDir;
};

TEST_F(ResourcesFileTest, EndingWithTheSameResourcesLeavesTheFileUntouched)
{
	std::string path = MakeFile();
	// A modification time far in the past makes a rewrite visible whatever the clock's resolution.
	// It is set before statOf records it.
	struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
	ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
	Bytes before = ReadBytes(path);
	struct stat was = statOf(path);

	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		size_t size = 0;
		// The returned buffer belongs to the caller: it is still used after the resource has been
		// removed, and is released with free.
		void* data = resources.FindResource('pent', 0, &size);
		ASSERT_NE(data, nullptr);
		// Out and back in: the resource moves to the end, but the set is
		// what the file holds.
		ASSERT_EQ(resources.RemoveResource('pent', 0), B_OK);
		ASSERT_EQ(resources.AddResource('pent', 0, data, size), B_OK);
		free(data);
		// The size of 6 includes the NUL, so this replaces the resource with identical bytes and
		// the same empty name.
		ASSERT_EQ(resources.AddResource('strs', 27, "Rates", 6), B_OK);
		ASSERT_EQ(resources.AddResource('TEMP', 5, "x", 1), B_OK);
		ASSERT_EQ(resources.RemoveResource('TEMP', 5), B_OK);
		// The object now holds 'MIMS', 'strs', 'pent' where the file has 'MIMS', 'pent', 'strs'.
		// Order alone is no reason to write.
		EXPECT_EQ(resources.Sync(), B_OK);
	}
	{
		BFile file(path.c_str(), B_READ_WRITE);
		// Opening for writing and closing again must not write either, although the dead slot
		// means a rewrite would give different bytes.
		BResources untouched(&file);
		ASSERT_EQ(untouched.InitCheck(), B_OK);
	}

	struct stat now = statOf(path);
	// A write puts a new file in place of the old one, so an unchanged inode number shows that no
	// replacement took place.
	EXPECT_EQ(now.st_ino, was.st_ino);
	EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
	EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
	EXPECT_EQ(ReadBytes(path), before);
	EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
}

TEST_F(ResourcesFileTest, AChangeOfNameOrDataIsWritten)
{
	std::string path = MakeFile();
	struct stat was = statOf(path);
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		// The bytes are the ones already stored and just the name differs, so a comparison of data
		// alone would miss the change. It is written when the scope ends.
		ASSERT_EQ(resources.AddResource('strs', 27, "Rates", 6, "named now"), B_OK);
	}
	// The new file exists beside the old one until it takes its place, so the two inode numbers
	// cannot be equal after a single write.
	EXPECT_NE(statOf(path).st_ino, was.st_ino);
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	ASSERT_EQ(listed.size(), 3u);
	EXPECT_EQ(listed[2].name, "named now");
}

TEST_F(ResourcesFileTest, PermissionsAndOwnerAreKept)
{
	// Besides common modes the list has one without owner write permission and one with the
	// set-group-id bit, which is lost if the owner is changed after the mode.
	const std::vector<mode_t> modes = {0600, 0640, 0755, 0444, 02750};
	for (mode_t mode : modes) {
		SCOPED_TRACE(mode);
		std::string path = MakeFile();
		// The owner first: changing it clears set-id bits.
		bool owned = geteuid() == 0 && chown(path.c_str(), 4321, 8765) == 0;
		ASSERT_EQ(chmod(path.c_str(), mode), 0);
		struct stat was = statOf(path);
		// Makes sure the file system accepted the whole mode, as chmod can drop the set-group-id
		// bit without an error.
		ASSERT_EQ(was.st_mode & 07777, mode);

		status_t status = addOne(path, 'pent', 1, "new");
		// Without root, opening a 0444 file for writing already fails, and addOne returns that
		// status. Root passes the permission check, so for root this mode goes through the full
		// write as well.
		if ((mode & 0200) == 0 && geteuid() != 0) {
			EXPECT_EQ(status, B_PERMISSION_DENIED);
			continue;
		}
		ASSERT_EQ(status, B_OK);
		struct stat now = statOf(path);
		EXPECT_NE(now.st_ino, was.st_ino) << "not written as a new file";
		// The mask keeps the permission and set-id bits and leaves out the file type.
		EXPECT_EQ(now.st_mode & 07777, mode);
		if (owned) {
			EXPECT_EQ(now.st_uid, 4321u);
			EXPECT_EQ(now.st_gid, 8765u);
		}
		ASSERT_EQ(unlink(path.c_str()), 0);
	}
}

// Link and target sit in different folders, so the test can tell which of the two was replaced and
// where a leftover temporary would lie.
TEST_F(ResourcesFileTest, ASymbolicLinkStaysALink)
{
	ASSERT_EQ(mkdir(fDir.Path("real").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(fDir.Path("links").c_str(), 0755), 0);
	std::string target = MakeFile("real/Remitto");
	std::string link = fDir.Path("links/Remitto");
	// The target is relative to the link's folder, so resolving it against the current directory
	// would miss the file.
	ASSERT_EQ(symlink("../real/Remitto", link.c_str()), 0);

	ASSERT_EQ(addOne(link, 'pent', 1, "through the link"), B_OK);

	// This needs lstat; following the link would report on the target and hide a link that had
	// been replaced by a regular file.
	EXPECT_TRUE(S_ISLNK(statOf(link, false).st_mode));
	char buffer[256] = {};
	// readlink adds no NUL, so the buffer starts zeroed and its last byte is held back.
	ASSERT_GT(readlink(link.c_str(), buffer, sizeof(buffer) - 1), 0);
	EXPECT_STREQ(buffer, "../real/Remitto");
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(target, &listed), B_OK);
	ASSERT_EQ(listed.size(), 4u);
	EXPECT_EQ(listed[3].data, "through the link");
	EXPECT_EQ(FolderEntries(fDir.Path("links")), std::vector<std::string>{"Remitto"});
	EXPECT_EQ(FolderEntries(fDir.Path("real")), std::vector<std::string>{"Remitto"});
}

TEST_F(ResourcesFileTest, ExtendedAttributesAreCopied)
{
	std::string path = MakeFile();
	const char kValue[] = "application/x-vnd.pelcor-remitto";
	// User attributes depend on the file system, so failing to set one skips the test instead of
	// failing it.
	if (setxattr(path.c_str(), "user.pelcor.type", kValue, sizeof(kValue), 0) != 0)
		GTEST_SKIP() << "the temporary folder's file system has no user attributes: "
					 << strerror(errno);
	ASSERT_EQ(setxattr(path.c_str(), "user.empty", "", 0, 0), 0);

	ASSERT_EQ(addOne(path, 'pent', 1, "new"), B_OK);

	char value[64] = {};
	ASSERT_EQ(
		getxattr(path.c_str(), "user.pelcor.type", value, sizeof(value)), (ssize_t)sizeof(kValue));
	EXPECT_STREQ(value, kValue);
	// An attribute with an empty value still has to exist: getxattr returns 0 for it, and -1 for a
	// missing one.
	EXPECT_EQ(getxattr(path.c_str(), "user.empty", value, sizeof(value)), 0);
}

TEST_F(ResourcesFileTest, AnEmptyOrNewFileBecomesALittleEndianResourceFile)
{
	std::string empty = fDir.Path("empty");
	WriteBytes(empty, Bytes());
	ASSERT_EQ(addOne(empty, 'pent', 0, "abc"), B_OK);

	std::string created = fDir.Path("created");
	{
		// B_CREATE_FILE leaves a file of zero bytes, so this case starts from the same state as
		// the one above but writes through the destructor instead of Sync.
		BFile file(created.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_EQ(resources.CountResources(), 0);
		ASSERT_EQ(resources.AddResource('pent', 0, "abc", 3), B_OK);
	}

	for (const std::string& path : {empty, created}) {
		SCOPED_TRACE(path);
		Bytes bytes = ReadBytes(path);
		// 0x7B0 is the 4-byte prefix plus 0x7AC, the place where the first resource's data begins.
		ASSERT_GT(bytes.size(), 0x7B0u);
		// The prefix is followed by the block's magic 0x444F1000 with its low byte first: 00 10 4F
		// 44.
		EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8),
			(Bytes{'R', 'S', 0, 0, 0x00, 0x10, 0x4F, 0x44}));
		EXPECT_EQ(Bytes(bytes.begin() + 4 + 0x7AC, bytes.begin() + 4 + 0x7AF), ToBytes("abc"));
		std::vector<TestResource> listed;
		ASSERT_EQ(ReadResources(path, &listed), B_OK);
		EXPECT_EQ(listed, (std::vector<TestResource>{{'pent', 0, "", "abc"}}));
	}

	// An empty file that ends up with no resources stays empty.
	std::string stays = fDir.Path("stays");
	WriteBytes(stays, Bytes());
	{
		BFile file(stays.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.AddResource('pent', 0, "abc", 3), B_OK);
		// The set ends as it began, with nothing in it, so no prefix and no empty block may be
		// written.
		ASSERT_EQ(resources.RemoveResource('pent', 0), B_OK);
	}
	EXPECT_TRUE(ReadBytes(stays).empty());
}

TEST_F(ResourcesFileTest, IndexSectionsLargerThanOneUnitRoundTrip)
{
	struct Row {
		int count;
		uint32 indexSize;
	};
	// 132 + 12 * 117 is exactly 0x600; one more needs a second unit.
	for (Row row : {Row{117, 0x600}, Row{118, 0xC00}, Row{300, 0x1200}}) {
		// The index section is 132 + 12 * count bytes, rounded up to a multiple of 0x600. For 118
		// that is 1548, just over 1536, hence 0xC00; for 300 it is 3732, hence three units or
		// 0x1200.
		SCOPED_TRACE(row.count);
		std::string path = fDir.Path("many" + std::to_string(row.count));
		std::vector<TestResource> expected;
		{
			BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
			BResources resources(&file);
			for (int i = 0; i < row.count; i++) {
				// Lengths run from 0 to 6, so one resource in seven has no bytes, and one in three
				// has no name. The id is the loop counter, which keeps the keys distinct.
				std::string data(i % 7, (char)('a' + i % 26));
				std::string name = i % 3 == 0 ? "" : "resource " + std::to_string(i);
				type_code type = i % 2 == 0 ? 'strs' : 'pent';
				ASSERT_EQ(resources.AddResource(type, i, data.data(), data.size(),
							  name.empty() ? nullptr : name.c_str()),
					B_OK);
				expected.push_back({type, i, name, data});
			}
			ASSERT_EQ(resources.Sync(), B_OK);
		}
		Bytes bytes = ReadBytes(path);
		EXPECT_EQ(Get32(bytes, 4 + 0x48, false), row.indexSize);
		// The first entry's offset is where the data begins, and it moves with the index section:
		// 0x7AC for one unit, 0xDAC for two and 0x13AC for three.
		EXPECT_EQ(Get32(bytes, 4 + kIndexEntries, false), 0x44 + row.indexSize + 0x168);
		std::vector<TestResource> listed;
		ASSERT_EQ(ReadResources(path, &listed), B_OK);
		EXPECT_EQ(listed, expected);
	}
}

TEST_F(ResourcesFileTest, ALargeImageIsCopiedWhole)
{
	// A PEF whose one section spans several copy chunks and ends oddly.
	const size_t sectionSize = 3 * 65536 + 1234;
	Bytes image(0x60 + sectionSize);
	// The fill covers the whole image, so it has to come before the header fields, which would
	// otherwise be overwritten.
	FillImage(image, 0, image.size());
	memcpy(image.data(), "Joy!peffpwpc", 12);
	// One section is declared, and the next two words give its size and its offset 0x60, so the
	// image ends exactly at image.size().
	Put16(image, 32, 1, true);
	Put32(image, 40 + 16, (uint32)sectionSize, true);
	Put32(image, 40 + 20, 0x60, true);
	std::string path = fDir.Path("big");
	WriteBytes(path, image);

	ASSERT_EQ(addOne(path, 'pent', 0, "after the image"), B_OK);
	// The second call meets a file that already has a block after its image. It has to replace
	// that block; appending another would make the file grow and leave the first one to be read.
	ASSERT_EQ(addOne(path, 'strs', 27, "and another"), B_OK);

	Bytes written = ReadBytes(path);
	ASSERT_GT(written.size(), image.size());
	EXPECT_TRUE(std::equal(image.begin(), image.end(), written.begin()));
	// The image is 197938 bytes long, which is not a multiple of 4, yet the block starts right
	// there without padding, in PEF's big-endian order.
	EXPECT_EQ(Get32(written, image.size(), true), 0x444F1000u);
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed.size(), 2u);
}

TEST_F(ResourcesFileTest, AFailedWriteLeavesTheFileAndNoTemporaryBehind)
{
	std::string path = MakeFile();
	Bytes before = ReadBytes(path);

	// The child may not make files larger than the one there, so writing the
	// grown file fails part-way.
	fflush(nullptr);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
		// with EFBIG, which is the status to be checked.
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {before.size(), before.size()};
		setrlimit(RLIMIT_FSIZE, &limit);
		// The new resource is as long as the whole old file, so the new one must exceed the limit
		// whatever the block adds.
		std::string big(before.size(), 'x');
		status_t status = addOne(path, 'pent', 9, big);
		// The exit code carries the result, as a gtest failure in the child would not reach the
		// parent. _exit also keeps the child from running on into the rest of the test program.
		_exit(status == errno_to_status(EFBIG) ? 0 : 1);
	}
	int result = 0;
	ASSERT_EQ(waitpid(child, &result, 0), child);
	ASSERT_TRUE(WIFEXITED(result));
	EXPECT_EQ(WEXITSTATUS(result), 0) << "the write did not fail with EFBIG";
	EXPECT_EQ(ReadBytes(path), before);
	EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
}

TEST_F(ResourcesFileTest, WritersWaitForEachOtherAndKeepEveryChange)
{
	std::string path = MakeFile();
	std::atomic<bool> secondDone{false};
	std::thread second;
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources first(&file);
		ASSERT_EQ(first.InitCheck(), B_OK);
		// Started after the first writer has its lock, so the second one has to wait.
		second = std::thread([&] {
			// Waits for the first writer's lock, then must see its change.
			BFile mine(path.c_str(), B_READ_WRITE);
			BResources resources(&mine);
			// The first writer's Sync replaces the file while this one may be waiting on the old
			// one. Carrying on with the replaced file would miss 'AAAA' and then lose it on
			// writing.
			EXPECT_TRUE(resources.HasResource('AAAA', 1));
			EXPECT_EQ(resources.AddResource('BBBB', 1, "second", 6), B_OK);
			secondDone = true;
		});
		ASSERT_EQ(first.AddResource('AAAA', 1, "first", 5), B_OK);
		ASSERT_EQ(first.Sync(), B_OK);
		// Changes after a write go into the renamed file, still locked.
		ASSERT_EQ(first.AddResource('AAAA', 2, "first again", 11), B_OK);
		// Checked while the first writer still exists: a Sync must not give up the lock.
		EXPECT_FALSE(secondDone.load());
	}
	// The join has to come after the scope. Inside it the thread would wait for a lock that is
	// given up only when the first writer is destroyed, and neither would go on.
	second.join();

	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	std::vector<TestResource> expected = someResources();
	expected.push_back({'AAAA', 1, "", "first"});
	expected.push_back({'AAAA', 2, "", "first again"});
	expected.push_back({'BBBB', 1, "", "second"});
	EXPECT_EQ(listed, expected);
}

// One child process and three threads write to the same file, so the lock has to hold both between
// processes and between threads of one process.
TEST_F(ResourcesFileTest, ConcurrentProcessesAndThreadsLoseNothing)
{
	std::string path = MakeFile();
	const int kRounds = 25;

	fflush(nullptr);
	// The fork comes before the threads are started, because a child forked from a process with
	// several threads may inherit locks whose owners do not exist in it.
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		int failures = 0;
		for (int i = 0; i < kRounds; i++)
			failures += addOne(path, 'chld', i, "child " + std::to_string(i)) != B_OK;
		_exit(failures == 0 ? 0 : 1);
	}
	std::vector<std::thread> threads;
	std::atomic<int> failures{0};
	for (int t = 0; t < 3; t++) {
		// The thread number is captured by value, as the loop changes it while the threads run.
		// Ids are t * 100 + i with i below 25, so the ranges 0 to 24, 100 to 124 and 200 to 224 do
		// not meet.
		threads.emplace_back([&, t] {
			for (int i = 0; i < kRounds; i++) {
				if (addOne(path, 'thrd', t * 100 + i, "thread") != B_OK)
					failures++;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	int result = 0;
	ASSERT_EQ(waitpid(child, &result, 0), child);
	EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
	EXPECT_EQ(failures.load(), 0);

	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	// Three resources from MakeFile plus four writers with 25 rounds each make 103. A smaller
	// count means that one writer overwrote another's change.
	EXPECT_EQ(resources.CountResources(), 3 + 4 * kRounds);
	for (int i = 0; i < kRounds; i++) {
		EXPECT_TRUE(resources.HasResource('chld', i)) << i;
		for (int t = 0; t < 3; t++)
			EXPECT_TRUE(resources.HasResource('thrd', t * 100 + i)) << t << " " << i;
	}
	EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
}

TEST_F(ResourcesFileTest, ReadersCannotChangeAnything)
{
	std::string path = MakeFile();
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	Bytes before = ReadBytes(path);
	{
		BFile file(path.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		// B_NOT_ALLOWED comes from the way the file was opened. It is not the B_PERMISSION_DENIED
		// that addOne returns when the open itself fails.
		EXPECT_EQ(resources.AddResource('pent', 0, "x", 1), B_NOT_ALLOWED);
		EXPECT_EQ(resources.RemoveResource('pent', 0), B_NOT_ALLOWED);
		// The refused changes left nothing pending, so Sync has nothing to do and succeeds.
		EXPECT_EQ(resources.Sync(), B_OK);
		EXPECT_EQ(resources.CountResources(), 3);
	}
	EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ResourcesFileTest, AWriteOnlyFileIsReadThroughItsPath)
{
	std::string path = MakeFile();
	{
		BFile file(path.c_str(), B_WRITE_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		// The descriptor cannot be read from, so a count of 3 shows that the contents came in
		// another way. If they had been missed, the write below would leave one resource instead
		// of four.
		EXPECT_EQ(resources.CountResources(), 3);
		ASSERT_EQ(resources.AddResource('pent', 1, "w", 1), B_OK);
	}
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed.size(), 4u);
}

TEST_F(ResourcesFileTest, ClobberStartsFromNothingAndKeepsTheImage)
{
	BuiltFile elf = BuildFile(Container::kElf32, BuildBlock(someResources()).bytes);
	std::string path = fDir.Path("app");
	WriteBytes(path, elf.bytes);
	{
		BFile file(path.c_str(), B_READ_WRITE);
		// The second argument asks to start without the old resources. The ELF image before the
		// block is still needed, and the last check compares it up to the block's base.
		BResources resources(&file, true);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_EQ(resources.CountResources(), 0);
		EXPECT_FALSE(resources.HasResource('MIMS', 1));
		ASSERT_EQ(resources.AddResource('only', 1, "one", 3), B_OK);
	}
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed, (std::vector<TestResource>{{'only', 1, "", "one"}}));
	Bytes written = ReadBytes(path);
	EXPECT_TRUE(std::equal(elf.bytes.begin(), elf.bytes.begin() + elf.base, written.begin()));
}

TEST_F(ResourcesFileTest, TheCallingContract)
{
	std::string path = MakeFile();
	// An object without a file answers with B_NO_INIT or a count of zero, and SetTo rejects both a
	// null pointer and a BFile that was not opened.
	BResources unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.AddResource('pent', 0, "x", 1), B_NO_INIT);
	EXPECT_EQ(unset.Sync(), B_NO_INIT);
	EXPECT_EQ(unset.CountResources(), 0);
	EXPECT_EQ(unset.SetTo(nullptr), B_BAD_VALUE);
	BFile closed;
	EXPECT_EQ(unset.SetTo(&closed), B_BAD_VALUE);

	BFile file(path.c_str(), B_READ_WRITE);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);

	// A missing resource leaves the size alone; a null size is allowed.
	size_t size = 77;
	EXPECT_EQ(resources.FindResource('pent', 5, &size), nullptr);
	EXPECT_EQ(size, 77u);
	void* data = resources.FindResource('strs', 27, nullptr);
	ASSERT_NE(data, nullptr);
	EXPECT_STREQ((const char*)data, "Rates");
	free(data);

	// A resource without bytes is still there.
	ASSERT_EQ(resources.AddResource('none', 0, nullptr, 0), B_OK);
	// An empty resource still gives a buffer that is not null, so null means that the resource is
	// missing. The buffer has to be freed like the others.
	data = resources.FindResource('none', 0, &size);
	EXPECT_NE(data, nullptr);
	EXPECT_EQ(size, 0u);
	free(data);
	// Null data is accepted with a size of zero alone. The failed call adds nothing, which the
	// count of 4 further down confirms.
	EXPECT_EQ(resources.AddResource('bad ', 0, nullptr, 4), B_BAD_VALUE);

	// Replacing keeps the position and takes the new name.
	ASSERT_EQ(resources.AddResource('MIMS', 1, "sig", 4, nullptr), B_OK);
	type_code type = 0;
	int32 id = -1;
	const char* name = nullptr;
	ASSERT_TRUE(resources.GetResourceInfo(0, &type, &id, &name, &size));
	EXPECT_EQ(type, (type_code)'MIMS');
	EXPECT_EQ(id, 1);
	// A null name clears the old one, and it is read back as an empty string, not as a null
	// pointer.
	EXPECT_STREQ(name, "");
	EXPECT_EQ(size, 4u);
	EXPECT_TRUE(resources.GetResourceInfo(1, nullptr, nullptr, nullptr, nullptr));
	// There are four resources, so 3 is the last valid index; 4 and -1 test both ends of the
	// range.
	EXPECT_FALSE(resources.GetResourceInfo(4, &type, &id, &name, &size));
	EXPECT_FALSE(resources.GetResourceInfo(-1, &type, &id, &name, &size));
	EXPECT_EQ(resources.CountResources(), 4);

	// By key: the name and size of that one resource, nothing for a missing one.
	ASSERT_EQ(resources.AddResource('strs', 28, "Contact", 8, "contact"), B_OK);
	name = nullptr;
	size = 0;
	EXPECT_TRUE(resources.GetResourceInfo('strs', 28, &name, &size));
	EXPECT_STREQ(name, "contact");
	EXPECT_EQ(size, 8u);
	EXPECT_TRUE(resources.GetResourceInfo('strs', 27, nullptr, nullptr));
	// A failed lookup leaves both outputs as the successful one set them, so callers have to go by
	// the return value.
	EXPECT_FALSE(resources.GetResourceInfo('strs', 29, &name, &size));
	EXPECT_STREQ(name, "contact");
	EXPECT_EQ(size, 8u);
	EXPECT_FALSE(BResources().GetResourceInfo('strs', 27, &name, &size));
	EXPECT_EQ(resources.RemoveResource('strs', 28), B_OK);

	EXPECT_EQ(resources.RemoveResource('MIMS', 2), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(resources.HasResource('none', 0));
	// A key is type and id together: 'none' 0 exists, but that says nothing about 'none' 1.
	EXPECT_FALSE(resources.HasResource('none', 1));
}

} // namespace
