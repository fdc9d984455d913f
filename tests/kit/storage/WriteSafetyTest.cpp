// What a write of a resource file does when a step fails, when the writer
// dies, when the file is shared (links, groups, locks), and what untrusted
// files cost. Steps fail through the write seam, in the way of an
// environment with fault injection.

#include "StorageTestSupport.h"

#include <File.h>
#include <Resources.h>
#include <WriteSeam.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace storage_test;
using BPrivate::WriteStep;

namespace {

std::vector<TestResource> someResources()
{
	return {
		{'MIMS', 1, "BEOS:APP_SIG", std::string("application/x-vnd.test\0", 23)},
		{'pent', 0, "", std::string(552, 'p')},
		{'strs', 27, "", std::string("Rates\0", 6)},
	};
}

// A field of /proc/self/status in KiB, -1 when missing.
long statusKilobytes(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	std::string prefix = std::string(field) + ":";
	while (std::getline(status, line)) {
		if (line.rfind(prefix, 0) == 0)
			return atol(line.c_str() + prefix.size());
	}
	return -1;
}

const char* stepName(WriteStep step)
{
	switch (step) {
		case WriteStep::kCreateUnnamed:
			return "create unnamed";
		case WriteStep::kCreate:
			return "create named";
		case WriteStep::kWrite:
			return "write";
		case WriteStep::kSync:
			return "fsync";
		case WriteStep::kOwner:
			return "fchown";
		case WriteStep::kLink:
			return "link";
		case WriteStep::kRename:
			return "rename";
		case WriteStep::kSyncFolder:
			return "folder fsync";
	}
	return "?";
}

// Fails the n-th call of one step (counting from 1) with an errno, and
// records every step it sees.
struct Faults {
	WriteStep step = WriteStep::kWrite;
	int nth = 0; // 0: fail nothing
	int error = EIO;
	bool noUnnamed = false; // the file system has no O_TMPFILE
	int seen = 0;
	std::vector<WriteStep> steps;

	static int Hook(WriteStep step, void* cookie)
	{
		Faults& faults = *(Faults*)cookie;
		faults.steps.push_back(step);
		if (faults.noUnnamed && step == WriteStep::kCreateUnnamed)
			return EOPNOTSUPP;
		if (step == faults.step && ++faults.seen == faults.nth)
			return faults.error;
		return 0;
	}
};

class SeamScope {
public:
	explicit SeamScope(Faults* faults) { BPrivate::set_write_step_hook(Faults::Hook, faults); }
	~SeamScope() { BPrivate::set_write_step_hook(nullptr, nullptr); }
};

class WriteSafetyTest : public testing::Test {
protected:
	void SetUp() override { ASSERT_TRUE(fDir.Valid()); }

	// A file in a container with an image before the block, so that the
	// image copy, the block and the padding are all written.
	std::string MakeFile(const char* leaf = "Remitto", Container container = Container::kElf32)
	{
		std::string path = fDir.Path(leaf);
		WriteBytes(path, BuildFile(container, BuildBlock(someResources()).bytes).bytes);
		return path;
	}

	TempDir fDir;
};

status_t addOne(const std::string& path, type_code type, int32 id, const std::string& data,
	bool* ownerChanged = nullptr)
{
	BFile file(path.c_str(), B_READ_WRITE);
	BResources resources;
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = resources.SetTo(&file);
	if (status == B_OK)
		status = resources.AddResource(type, id, data.data(), data.size());
	if (status == B_OK)
		status = resources.Sync();
	if (ownerChanged != nullptr)
		*ownerChanged = resources.OwnerChanged();
	// A failed change stays pending; it must not be written later either.
	if (status != B_OK)
		resources.RemoveResource(type, id);
	return status;
}

TEST_F(WriteSafetyTest, EachFailingStepLeavesTheFileAsItWasAndNothingBesideIt)
{
	struct Row {
		WriteStep step;
		int nth;
		int error;
		// What the store gives; 0: the error itself.
		status_t status = 0;
	};
	const std::vector<Row> rows = {
		{WriteStep::kCreateUnnamed, 1, EACCES, B_FOLDER_NOT_WRITABLE},
		{WriteStep::kCreate, 1, EACCES, B_FOLDER_NOT_WRITABLE},
		{WriteStep::kCreate, 1, EROFS},
		{WriteStep::kWrite, 1, EIO},
		{WriteStep::kWrite, 2, ENOSPC},
		{WriteStep::kWrite, 3, EDQUOT},
		{WriteStep::kSync, 1, EIO},
		{WriteStep::kOwner, 1, EIO},
		{WriteStep::kLink, 1, EIO},
		{WriteStep::kRename, 1, EPERM},
		{WriteStep::kRename, 1, EXDEV},
	};
	for (bool noUnnamed : {false, true}) {
		for (const Row& row : rows) {
			// Without O_TMPFILE there is nothing to link; with it, no named
			// temporary is made.
			if ((noUnnamed
					&& (row.step == WriteStep::kLink || row.step == WriteStep::kCreateUnnamed))
				|| (!noUnnamed && row.step == WriteStep::kCreate))
				continue;
			SCOPED_TRACE(std::string(stepName(row.step)) + " #" + std::to_string(row.nth)
				+ (noUnnamed ? ", without O_TMPFILE" : ""));
			std::string path = MakeFile();
			Bytes before = ReadBytes(path);
			struct stat was;
			ASSERT_EQ(stat(path.c_str(), &was), 0);

			Faults faults;
			faults.step = row.step;
			faults.nth = row.nth;
			faults.error = row.error;
			faults.noUnnamed = noUnnamed;
			{
				SeamScope seam(&faults);
				EXPECT_EQ(addOne(path, 'pent', 1, std::string(3000, 'n')),
					row.status != 0 ? row.status : -row.error);
			}
			EXPECT_GE(faults.seen, row.nth) << "the step was never reached";

			struct stat now;
			ASSERT_EQ(stat(path.c_str(), &now), 0);
			EXPECT_EQ(now.st_ino, was.st_ino);
			EXPECT_EQ(ReadBytes(path), before);
			EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
			ASSERT_EQ(unlink(path.c_str()), 0);
		}
	}
}

// A failed status must read as what it is, not as a general error.
TEST_F(WriteSafetyTest, ARefusedRenameReadsAsNotPermitted)
{
	std::string path = MakeFile();
	Faults faults;
	faults.step = WriteStep::kRename;
	faults.nth = 1;
	faults.error = EPERM;
	SeamScope seam(&faults);
	status_t status = addOne(path, 'pent', 1, "x");
	EXPECT_EQ(status, B_NOT_ALLOWED);
	EXPECT_STREQ(status_text(status), "Operation not permitted");
}

TEST_F(WriteSafetyTest, TheNewFileIsFlushedBeforeTheRenameAndTheFolderAfter)
{
	for (bool noUnnamed : {false, true}) {
		SCOPED_TRACE(noUnnamed ? "named temporary" : "unnamed file");
		std::string path = MakeFile();
		Faults faults;
		faults.noUnnamed = noUnnamed;
		{
			SeamScope seam(&faults);
			ASSERT_EQ(addOne(path, 'pent', 1, "new"), B_OK);
		}
		const std::vector<WriteStep>& steps = faults.steps;
		auto first = [&](WriteStep step) {
			return std::find(steps.begin(), steps.end(), step) - steps.begin();
		};
		auto last = [&](WriteStep step) {
			return steps.rend() - std::find(steps.rbegin(), steps.rend(), step) - 1;
		};
		ASSERT_LT(first(WriteStep::kRename), (long)steps.size());
		ASSERT_LT(first(WriteStep::kSync), (long)steps.size());
		ASSERT_LT(first(WriteStep::kSyncFolder), (long)steps.size());
		EXPECT_LT(last(WriteStep::kWrite), first(WriteStep::kSync));
		EXPECT_LT(last(WriteStep::kSync), first(WriteStep::kRename));
		EXPECT_GT(first(WriteStep::kSyncFolder), last(WriteStep::kRename));
		if (!noUnnamed) {
			EXPECT_LT(last(WriteStep::kLink), first(WriteStep::kRename));
		}
		EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
		ASSERT_EQ(unlink(path.c_str()), 0);
	}
}

// After the rename the file holds the change; a folder that cannot be
// flushed is still reported, and nothing is left beside the file.
TEST_F(WriteSafetyTest, AFailedFolderFlushIsReportedWithTheNewFileInPlace)
{
	std::string path = MakeFile();
	Faults faults;
	faults.step = WriteStep::kSyncFolder;
	faults.nth = 1;
	{
		SeamScope seam(&faults);
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		EXPECT_EQ(resources.StoreResource('pent', 1, "new", 3), B_IO_ERROR);
		EXPECT_TRUE(resources.HasResource('pent', 1));
	}
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	ASSERT_EQ(listed.size(), 4u);
	EXPECT_EQ(listed[3].data, "new");
	EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});

	// A file system that cannot flush folders at all is no failure.
	faults.seen = 0;
	faults.error = EINVAL;
	SeamScope seam(&faults);
	EXPECT_EQ(addOne(path, 'pent', 2, "newer"), B_OK);
	EXPECT_EQ(faults.seen, 1);
}

TEST_F(WriteSafetyTest, AFailedStoreKeepsTheResourcesAsTheyWereAndWritesNothingLater)
{
	std::string path = MakeFile();
	Bytes before = ReadBytes(path);
	std::string bigger(5000, 'b');
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		Faults faults;
		faults.step = WriteStep::kSync;
		faults.nth = 1;
		SeamScope seam(&faults);
		EXPECT_EQ(resources.StoreResource('pent', 0, bigger.data(), bigger.size()), B_IO_ERROR);
		size_t size = 0;
		void* data = resources.FindResource('pent', 0, &size);
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(std::string((const char*)data, size), std::string(552, 'p'));
		free(data);
		EXPECT_EQ(resources.CountResources(), 3);
	}
	EXPECT_EQ(ReadBytes(path), before);

	// The same call succeeds once nothing fails, and the caller's bytes are
	// not needed afterwards.
	{
		BFile file(path.c_str(), B_READ_WRITE);
		BResources resources(&file);
		std::string temporary = bigger;
		ASSERT_EQ(resources.StoreResource('pent', 0, temporary.data(), temporary.size()), B_OK);
		temporary.assign(temporary.size(), 'x');
		size_t size = 0;
		void* data = resources.FindResource('pent', 0, &size);
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(std::string((const char*)data, size), bigger);
		free(data);
	}
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	ASSERT_EQ(listed.size(), 3u);
	EXPECT_EQ(listed[2], (TestResource{'pent', 0, "", bigger}));
}

// A child writes a file of a few megabytes over and over and is killed at
// random moments. Each time the file reads back whole, as the old or the
// new one, and what is left beside it is at most a recognisable temporary
// that the next writer removes.
TEST_F(WriteSafetyTest, KilledWritersLeaveAReadableFileAndNoGrowingLeftovers)
{
	const int kKills = 30;
	std::mt19937 random(12345);
	for (bool noUnnamed : {false, true}) {
		SCOPED_TRACE(noUnnamed ? "named temporaries" : "unnamed files");
		std::string path = MakeFile();
		size_t leftoversSeen = 0;
		for (int kill = 0; kill < kKills; kill++) {
			int ready[2];
			ASSERT_EQ(pipe(ready), 0);
			fflush(nullptr);
			pid_t child = fork();
			ASSERT_GE(child, 0);
			if (child == 0) {
				close(ready[0]);
				static Faults faults;
				faults.noUnnamed = noUnnamed;
				BPrivate::set_write_step_hook(Faults::Hook, &faults);
				std::string data(4 << 20, 'a');
				for (int round = 0;; round++) {
					data[round % data.size()]++;
					addOne(path, 'pent', 7, data);
					faults.steps.clear();
					if (round == 0 && write(ready[1], "r", 1) != 1)
						_exit(1);
				}
			}
			close(ready[1]);
			char byte;
			ASSERT_EQ(read(ready[0], &byte, 1), 1);
			close(ready[0]);
			std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
			::kill(child, SIGKILL);
			int result;
			ASSERT_EQ(waitpid(child, &result, 0), child);

			std::vector<TestResource> listed;
			ASSERT_EQ(ReadResources(path, &listed), B_OK) << "after kill " << kill;
			ASSERT_EQ(listed.size(), 4u);
			EXPECT_EQ(listed[3].data.size(), 4u << 20);
			std::vector<std::string> entries = FolderEntries(fDir.Path());
			ASSERT_LE(entries.size(), 2u) << "leftovers pile up";
			for (const std::string& entry : entries) {
				if (entry != "Remitto") {
					EXPECT_EQ(entry.rfind(".Remitto.writing-", 0), 0u) << entry;
				}
			}
			leftoversSeen += entries.size() - 1;
		}
		if (!noUnnamed) {
			EXPECT_LE(leftoversSeen, 3u) << "an unnamed new file should leave nothing";
		}
		ASSERT_EQ(addOne(path, 'pent', 8, "last"), B_OK);
		EXPECT_EQ(FolderEntries(fDir.Path()), std::vector<std::string>{"Remitto"});
		ASSERT_EQ(unlink(path.c_str()), 0);
	}
}

TEST_F(WriteSafetyTest, AFileWithSeveralHardLinksIsNotWritten)
{
	std::string path = MakeFile();
	std::string other = fDir.Path("other name");
	ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
	Bytes before = ReadBytes(path);

	status_t status = addOne(path, 'pent', 1, "split?");
	EXPECT_EQ(status, B_FILE_HAS_LINKS);
	EXPECT_STREQ(
		status_text(status), "File has several hard links; writing one name would split them");
	EXPECT_EQ(ReadBytes(path), before);
	EXPECT_EQ(ReadBytes(other), before);
	struct stat info;
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_nlink, 2u);

	// Reading is fine, and so is writing once the file has one name again.
	std::vector<TestResource> listed;
	EXPECT_EQ(ReadResources(other, &listed), B_OK);
	ASSERT_EQ(unlink(other.c_str()), 0);
	EXPECT_EQ(addOne(path, 'pent', 1, "whole"), B_OK);
}

TEST_F(WriteSafetyTest, AWriterThatMayNotKeepTheOwnerKeepsTheGroupAndMode)
{
	// Through the seam: the first fchown (owner and group) is refused.
	std::string path = MakeFile();
	ASSERT_EQ(chmod(path.c_str(), 02660), 0);
	struct stat was;
	ASSERT_EQ(stat(path.c_str(), &was), 0);
	Faults faults;
	faults.step = WriteStep::kOwner;
	faults.nth = 1;
	faults.error = EPERM;
	bool changed = false;
	{
		SeamScope seam(&faults);
		ASSERT_EQ(addOne(path, 'pent', 1, "new", &changed), B_OK);
	}
	EXPECT_EQ(faults.seen, 2) << "the group is set on its own after the refusal";
	struct stat now;
	ASSERT_EQ(stat(path.c_str(), &now), 0);
	EXPECT_EQ(now.st_gid, was.st_gid);
	EXPECT_EQ(now.st_mode & 07777, 02660u);
	// The writer owns the file it made, which is the old owner here.
	EXPECT_EQ(changed, now.st_uid != was.st_uid);
	EXPECT_FALSE(changed);

	// For real: another member of the file's group writes it.
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as two users";
	const uid_t kOwner = 4321, kWriter = 4322;
	const gid_t kGroup = 8765;
	ASSERT_EQ(chown(fDir.Path().c_str(), 0, kGroup), 0);
	ASSERT_EQ(chmod(fDir.Path().c_str(), 0770), 0);
	ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
	ASSERT_EQ(chmod(path.c_str(), 0660), 0);
	fflush(nullptr);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		gid_t groups[] = {kGroup};
		if (setgroups(1, groups) != 0 || setgid(kWriter) != 0 || setuid(kWriter) != 0)
			_exit(3);
		bool ownerChanged = false;
		if (addOne(path, 'pent', 2, "by the writer", &ownerChanged) != B_OK)
			_exit(1);
		_exit(ownerChanged ? 0 : 2);
	}
	int result = 0;
	ASSERT_EQ(waitpid(child, &result, 0), child);
	ASSERT_TRUE(WIFEXITED(result));
	ASSERT_NE(WEXITSTATUS(result), 3) << "cannot become the writer";
	EXPECT_EQ(WEXITSTATUS(result), 0) << "1: not written, 2: the change of owner not told";
	ASSERT_EQ(stat(path.c_str(), &now), 0);
	EXPECT_EQ(now.st_uid, kWriter);
	EXPECT_EQ(now.st_gid, kGroup);
	EXPECT_EQ(now.st_mode & 07777, 0660u);
	std::vector<TestResource> listed;
	ASSERT_EQ(ReadResources(path, &listed), B_OK);
	EXPECT_EQ(listed.back().data, "by the writer");
}

TEST_F(WriteSafetyTest, AHeldLockIsWaitedForABoundedTime)
{
	std::string path = MakeFile();
	int holder = open(path.c_str(), O_RDONLY);
	ASSERT_GE(holder, 0);
	ASSERT_EQ(flock(holder, LOCK_EX), 0);
	auto start = std::chrono::steady_clock::now();
	status_t status = addOne(path, 'pent', 1, "x");
	double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	close(holder);
	EXPECT_EQ(status, B_FILE_LOCKED);
	EXPECT_STREQ(status_text(status), "File is locked by another program");
	// Not a timing target: it only shows that it did wait, and gave up.
	EXPECT_GE(waited, 1.0);
	EXPECT_EQ(addOne(path, 'pent', 1, "x"), B_OK);
}

TEST_F(WriteSafetyTest, OnlyRegularFilesOpen)
{
	std::string fifo = fDir.Path("fifo");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	std::string toFifo = fDir.Path("to fifo");
	ASSERT_EQ(symlink(fifo.c_str(), toFifo.c_str()), 0);
	std::string toZero = fDir.Path("to zero");
	ASSERT_EQ(symlink("/dev/zero", toZero.c_str()), 0);
	std::string regular = MakeFile();
	std::string toRegular = fDir.Path("to regular");
	ASSERT_EQ(symlink(regular.c_str(), toRegular.c_str()), 0);

	struct Row {
		std::string path;
		uint32 mode;
		status_t status;
	};
	const std::vector<Row> rows = {
		{fifo, B_READ_ONLY, B_NOT_A_FILE},
		{fifo, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, B_NOT_A_FILE},
		{fifo, B_READ_WRITE, B_NOT_A_FILE},
		{toFifo, B_READ_ONLY, B_NOT_A_FILE},
		{toZero, B_READ_ONLY, B_NOT_A_FILE},
		{"/dev/null", B_WRITE_ONLY | B_ERASE_FILE, B_NOT_A_FILE},
		{fDir.Path(), B_READ_ONLY, B_IS_A_DIRECTORY},
		{regular, B_READ_WRITE, B_OK},
		{toRegular, B_READ_ONLY, B_OK},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path + " mode " + std::to_string(row.mode));
		BFile file(row.path.c_str(), row.mode);
		EXPECT_EQ(file.InitCheck(), row.status);
	}
	struct stat info;
	ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
	EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The format cannot bound what a damaged or hostile file claims; reading it
// must not cost more than the file, and writing it must not grow it without
// bound.
TEST_F(WriteSafetyTest, UntrustedFilesCostBoundedMemoryAndDisk)
{
	// Every slot names the same 256 KiB of data: a copy per slot would take
	// gigabytes.
	const size_t kSlots = 8000;
	const size_t kShared = 256 * 1024;
	std::vector<TestResource> resources;
	for (size_t i = 0; i < kSlots; i++)
		resources.push_back({'dupl', (int32)i, "", i == 0 ? std::string(kShared, 's') : ""});
	BuiltBlock block = BuildBlock(resources);
	for (size_t i = 1; i < kSlots; i++) {
		Put32(block.bytes, block.slotOffsets[i], (uint32)block.dataOffsets[0], false);
		Put32(block.bytes, block.slotOffsets[i] + 4, (uint32)kShared, false);
	}
	std::string shared = fDir.Path("shared");
	WriteBytes(shared, BuildFile(Container::kPlainX86, block.bytes).bytes);

	fflush(nullptr);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		long before = statusKilobytes("VmRSS");
		BFile file(shared.c_str(), B_READ_ONLY);
		BResources listed(&file);
		if (listed.InitCheck() != B_OK || listed.CountResources() != (int32)kSlots)
			_exit(1);
		size_t size = 0;
		for (int32 id : {0, 4000, 7999}) {
			void* data = listed.FindResource('dupl', id, &size);
			if (data == nullptr || size != kShared || ((char*)data)[kShared - 1] != 's')
				_exit(2);
			free(data);
		}
		// Far less than one copy per slot (2 GB), far more than the file.
		_exit(statusKilobytes("VmHWM") - before < 256 * 1024 ? 0 : 3);
	}
	int result = 0;
	ASSERT_EQ(waitpid(child, &result, 0), child);
	EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0)
		<< "1: not listed, 2: data wrong, 3: a copy per slot (exit " << WEXITSTATUS(result) << ")";

	// An ELF32 whose segment asks for an alignment no executable has would
	// put its block gigabytes away: refused, and never written.
	struct Row {
		uint32 align;
		status_t status;
	};
	for (Row row : {Row{0x80000000u, B_UNSUPPORTED}, Row{16u << 20, B_UNSUPPORTED},
			 Row{0x3000, B_UNSUPPORTED}, Row{8u << 20, B_OK}, Row{0, B_OK}, Row{1, B_OK}}) {
		SCOPED_TRACE(row.align);
		BuiltFile elf = BuildImage(Container::kElf32);
		Put32(elf.bytes, 52 + 28, row.align, false);
		std::string path = fDir.Path("elf");
		WriteBytes(path, elf.bytes);
		EXPECT_EQ(addOne(path, 'pent', 0, "x"), row.status);
		if (row.status != B_OK) {
			EXPECT_EQ(ReadBytes(path), elf.bytes);
		} else {
			EXPECT_LT(ReadBytes(path).size(), (size_t)(9u << 20));
		}
	}
}

} // namespace
