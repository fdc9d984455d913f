// Paths, references, entries, folders, files and the executable's own
// reference.

#include "StorageTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace storage_test;

namespace {

// Gives each test a fresh tree to work on, so a test may rewrite or remove what is in it. The tree
// holds one file of eight bytes in a folder, and links that lead to the file directly, to the file
// by way of another link, to the folder, to nothing, and back to themselves.
class StorageTest : public testing::Test {
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
		// whole tree being there.
		ASSERT_TRUE(fDir.Valid());
		// Work in a resolved folder so that expected paths are plain strings.
		char resolved[PATH_MAX];
		ASSERT_NE(realpath(fDir.Path().c_str(), resolved), nullptr);
		fRoot = resolved;
		ASSERT_EQ(mkdir((fRoot + "/folder").c_str(), 0755), 0);
		WriteBytes(fRoot + "/folder/file", ToBytes("contents"));
		// A relative link target counts from the folder that holds the link, so this one means
		// folder/file below fRoot, wherever the test is run from.
		ASSERT_EQ(symlink("folder/file", (fRoot + "/link").c_str()), 0);
		ASSERT_EQ(symlink("link", (fRoot + "/link2").c_str()), 0);
		ASSERT_EQ(symlink("folder", (fRoot + "/folderlink").c_str()), 0);
		ASSERT_EQ(symlink("nowhere/missing", (fRoot + "/dangling").c_str()), 0);
		// The link names itself, so following it never reaches an end; the entry test expects
		// B_LINK_LIMIT for it.
		ASSERT_EQ(symlink("loop", (fRoot + "/loop").c_str()), 0);
	}

	TempDir fDir;
	// The temporary folder's path with its links resolved. Expected paths are built from this and
	// not from fDir.Path(), which may still run through a link and would then differ as text.
	std::string fRoot;
};

// Runs a table of directory and leaf pairs through the BPath constructor, then covers bad input
// and the unset path, which report different errors.
TEST_F(StorageTest, PathsAreNormalisedWithoutResolvingLinks)
{
	char current[PATH_MAX];
	ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
	std::string cwd = current;
	struct Row {
		const char* directory;
		const char* leaf;
		std::string expected;
		// Null means the leaf is not checked; for "." it would depend on the folder the test is
		// run from.
		const char* expectedLeaf;
	};
	// Each ".." drops the component before it, by text alone: "/a/link" with ".." becomes
	// "/a/link/.." and then "/a", without asking the disk whether /a/link exists. At the root
	// there is nothing left to drop, so "/../.." stays "/". Relative input is put behind the
	// current folder.
	const std::vector<Row> rows = {
		{"/a/b/c", nullptr, "/a/b/c", "c"},
		{"/a//b/./c/", nullptr, "/a/b/c", "c"},
		{"/a/b/../c", nullptr, "/a/c", "c"},
		{"/../..", nullptr, "/", ""},
		{"/", nullptr, "/", ""},
		{"/a", "b/c", "/a/b/c", "c"},
		{"/a", "../x", "/x", "x"},
		{"/a/link", "..", "/a", "a"},
		{"relative/x", nullptr, cwd + "/relative/x", "x"},
		{".", nullptr, cwd, nullptr},
	};
	for (const Row& row : rows) {
		// A null leaf is replaced by a word here, since adding a null pointer to a std::string is
		// undefined.
		SCOPED_TRACE(std::string(row.directory) + " + " + (row.leaf ? row.leaf : "(none)"));
		BPath path(row.directory, row.leaf);
		ASSERT_EQ(path.InitCheck(), B_OK);
		EXPECT_EQ(std::string(path.Path()), row.expected);
		if (row.expectedLeaf != nullptr) {
			EXPECT_STREQ(path.Leaf(), row.expectedLeaf);
		}
	}

	// The leaf must be relative: an absolute one is refused and does not replace the directory.
	EXPECT_EQ(BPath("/a", "/b").InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath((const char*)nullptr).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath("").InitCheck(), B_BAD_VALUE);
	// A path that was never set reports B_NO_INIT, while one given bad input reports B_BAD_VALUE.
	BPath unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.Path(), nullptr);
	EXPECT_EQ(unset.Leaf(), nullptr);
	EXPECT_EQ(unset.Append("x"), B_NO_INIT);

	// Links are left as they are, so ".." is taken lexically.
	BPath throughLink((fRoot + "/folderlink/..").c_str());
	EXPECT_EQ(std::string(throughLink.Path()), fRoot);
}

TEST_F(StorageTest, PathAppendParentAndComparison)
{
	BPath path("/usr");
	ASSERT_EQ(path.Append("share/../lib"), B_OK);
	EXPECT_STREQ(path.Path(), "/usr/lib");
	// A refused Append leaves the path as it was, which the next line checks.
	EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
	EXPECT_STREQ(path.Path(), "/usr/lib");

	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/usr");
	// Source and result are the same object here, so GetParent must be done reading the old path
	// before it overwrites it.
	ASSERT_EQ(parent.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/");
	EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);

	BPath copy(path);
	EXPECT_TRUE(copy == path);
	EXPECT_TRUE(copy == "/usr/lib");
	copy = "/usr";
	EXPECT_FALSE(copy == path);
	// The copy has to keep its own text, because the original is unset right after.
	copy = path;
	path.Unset();
	EXPECT_STREQ(copy.Path(), "/usr/lib");
	// Two unset paths compare equal.
	EXPECT_TRUE(path == BPath());

	BDirectory folder(fRoot.c_str());
	BPath inFolder(&folder, "folder/file");
	EXPECT_EQ(std::string(inFolder.Path()), fRoot + "/folder/file");
	entry_ref ref((fRoot + "/folder").c_str(), "file");
	EXPECT_TRUE(BPath(&ref) == inFolder);
	entry_ref empty;
	EXPECT_EQ(BPath(&empty).InitCheck(), B_BAD_VALUE);
}

TEST_F(StorageTest, EntryRefsNameAFolderAndALeaf)
{
	entry_ref ref;
	EXPECT_EQ(ref.directory, nullptr);
	EXPECT_EQ(ref.name, nullptr);
	// Only the folder has to exist; the leaf may name something that is yet to be created.
	ASSERT_EQ(get_ref_for_path((fRoot + "/folder/not-yet").c_str(), &ref), B_OK);
	EXPECT_EQ(std::string(ref.directory), fRoot + "/folder");
	EXPECT_STREQ(ref.name, "not-yet");

	// The sibling of a file: same folder, other leaf.
	entry_ref sibling(ref);
	ASSERT_EQ(sibling.set_name("Remitto"), B_OK);
	EXPECT_STREQ(sibling.name, "Remitto");
	// Copying a reference copies its strings, so renaming the sibling leaves the original alone.
	EXPECT_STREQ(ref.name, "not-yet");
	EXPECT_NE(sibling, ref);
	// Equality goes by the text of both parts: with the same leaf put back, the two are equal
	// again, though each was set separately.
	sibling.set_name("not-yet");
	EXPECT_EQ(sibling, ref);
	ASSERT_EQ(sibling.set_directory("/elsewhere"), B_OK);
	EXPECT_NE(sibling, ref);
	sibling = ref;
	EXPECT_EQ(sibling, ref);
	sibling.set_name(nullptr);
	EXPECT_EQ(sibling.name, nullptr);
	EXPECT_NE(sibling, ref);

	// The last component is not resolved, the folder must exist.
	ASSERT_EQ(get_ref_for_path((fRoot + "/link").c_str(), &ref), B_OK);
	EXPECT_STREQ(ref.name, "link");
	EXPECT_EQ(get_ref_for_path((fRoot + "/missing/file").c_str(), &ref), B_ENTRY_NOT_FOUND);
	// A file in the place of the folder gives B_ENTRY_NOT_FOUND here, whereas BDirectory reports
	// B_NOT_A_DIRECTORY for such a path.
	EXPECT_EQ(get_ref_for_path((fRoot + "/folder/file/x").c_str(), &ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path("", &ref), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path(nullptr, &ref), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path("/tmp", nullptr), B_BAD_VALUE);
}

// Checks one table of paths with and without traversal, and for the entries that initialise also
// reaches the same path through a reference and through a BDirectory.
TEST_F(StorageTest, EntriesFollowLinksOnlyWhenAsked)
{
	struct Row {
		const char* path;
		bool traverse;
		status_t status;
		// Below fRoot, like path; empty where the entry fails to initialise and so has no path.
		std::string resolved;
		bool exists, isFile, isDirectory, isLink;
	};
	// A missing last component is fine (/folder/absent), but a missing folder is not
	// (/absent/file). An entry for /dangling exists as long as the link itself is meant;
	// traversed, it leads to nowhere/missing, whose folder is absent, and so it fails.
	const std::vector<Row> rows = {
		{"/folder/file", false, B_OK, "/folder/file", true, true, false, false},
		{"/folder", false, B_OK, "/folder", true, false, true, false},
		{"/link", false, B_OK, "/link", true, false, false, true},
		{"/link", true, B_OK, "/folder/file", true, true, false, false},
		{"/link2", true, B_OK, "/folder/file", true, true, false, false},
		{"/folderlink", true, B_OK, "/folder", true, false, true, false},
		{"/folder/absent", false, B_OK, "/folder/absent", false, false, false, false},
		{"/dangling", false, B_OK, "/dangling", true, false, false, true},
		{"/dangling", true, B_ENTRY_NOT_FOUND, "", false, false, false, false},
		{"/loop", true, B_LINK_LIMIT, "", false, false, false, false},
		{"/absent/file", false, B_ENTRY_NOT_FOUND, "", false, false, false, false},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(std::string(row.path) + (row.traverse ? " traversed" : ""));
		BEntry entry((fRoot + row.path).c_str(), row.traverse);
		ASSERT_EQ(entry.InitCheck(), row.status);
		EXPECT_EQ(entry.Exists(), row.exists);
		EXPECT_EQ(entry.IsFile(), row.isFile);
		EXPECT_EQ(entry.IsDirectory(), row.isDirectory);
		EXPECT_EQ(entry.IsSymLink(), row.isLink);
		BPath path;
		if (row.status != B_OK) {
			// A failed entry hands out the error it was initialised with, not a general B_NO_INIT.
			EXPECT_EQ(entry.GetPath(&path), row.status);
			continue;
		}
		ASSERT_EQ(entry.GetPath(&path), B_OK);
		EXPECT_EQ(std::string(path.Path()), fRoot + row.resolved);

		// The same through a reference and through the folder.
		entry_ref ref;
		ASSERT_EQ(entry.GetRef(&ref), B_OK);
		// No traversal is asked for here, since the reference already comes from the resolved
		// entry.
		BEntry again(&ref);
		BPath againPath;
		ASSERT_EQ(again.GetPath(&againPath), B_OK);
		EXPECT_TRUE(againPath == path);
		BDirectory root(fRoot.c_str());
		// Skipping the slash makes the name relative to the root folder: "/link2" becomes "link2".
		BEntry inRoot(&root, row.path + 1, row.traverse);
		ASSERT_EQ(inRoot.GetPath(&againPath), B_OK);
		EXPECT_TRUE(againPath == path);
	}
}

TEST_F(StorageTest, EntryNamesParentsAndRemoval)
{
	BEntry entry((fRoot + "/folder/file").c_str());
	// GetName is given no size, so the buffer must have room for the longest name,
	// B_FILE_NAME_LENGTH.
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(entry.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");
	BEntry parent;
	ASSERT_EQ(entry.GetParent(&parent), B_OK);
	BPath parentPath;
	parent.GetPath(&parentPath);
	EXPECT_EQ(std::string(parentPath.Path()), fRoot + "/folder");
	BEntry root("/");
	EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);

	// Both objects name the same path. After a removal through one, the other still initialises as
	// B_OK but finds nothing on disk, so Exists is answered afresh and not remembered.
	BEntry copy(entry);
	ASSERT_EQ(copy.Remove(), B_OK);
	EXPECT_FALSE(entry.Exists());
	EXPECT_EQ(entry.InitCheck(), B_OK);
	EXPECT_EQ(copy.Remove(), B_ENTRY_NOT_FOUND);
	// The file went first, so the folder is empty by the time it is removed.
	BEntry folder((fRoot + "/folder").c_str());
	EXPECT_EQ(folder.Remove(), B_OK);
	EXPECT_FALSE(folder.Exists());

	BEntry unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_FALSE(unset.Exists());
	entry_ref ref;
	EXPECT_EQ(unset.GetRef(&ref), B_NO_INIT);
	EXPECT_EQ(unset.GetName(name), B_NO_INIT);
}

TEST_F(StorageTest, DirectoriesMustBeFolders)
{
	struct Row {
		const char* path;
		status_t status;
	};
	// Links are followed here without being asked for: /folderlink opens as a folder, /link is
	// refused because it leads to a file, and /dangling fails like a path that does not exist.
	const std::vector<Row> rows = {
		{"/folder", B_OK},
		{"/folderlink", B_OK},
		{"/folder/file", B_NOT_A_DIRECTORY},
		{"/link", B_NOT_A_DIRECTORY},
		{"/folder/file/below", B_NOT_A_DIRECTORY},
		{"/absent", B_ENTRY_NOT_FOUND},
		{"/dangling", B_ENTRY_NOT_FOUND},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.path);
		BDirectory folder((fRoot + row.path).c_str());
		EXPECT_EQ(folder.InitCheck(), row.status);
		// Path() is null exactly when initialising failed.
		EXPECT_EQ(folder.Path() != nullptr, row.status == B_OK);
	}

	BDirectory folder((fRoot + "/folder").c_str());
	EXPECT_TRUE(folder.Contains("file"));
	EXPECT_TRUE(folder.Contains((fRoot + "/folder/file").c_str()));
	EXPECT_FALSE(folder.Contains("absent"));
	// The link does exist, but outside the folder, so it is not contained. An absolute path is
	// accepted above because it leads inside.
	EXPECT_FALSE(folder.Contains("../link"));
	EXPECT_FALSE(folder.Contains(""));
	BEntry entry;
	ASSERT_EQ(folder.GetEntry(&entry), B_OK);
	EXPECT_TRUE(entry.IsDirectory());

	entry_ref ref(fRoot.c_str(), "folder");
	BDirectory byRef(&ref);
	EXPECT_EQ(byRef.InitCheck(), B_OK);
	BDirectory copy(byRef);
	// Unsetting the source must leave the copy usable, path included.
	byRef.Unset();
	EXPECT_EQ(byRef.InitCheck(), B_NO_INIT);
	EXPECT_EQ(std::string(copy.Path()), fRoot + "/folder");
}

// Opens a file in each mode, writes three bytes and compares what the file then holds. Rows that
// must fail to open check that the object refuses further use.
TEST_F(StorageTest, FilesOpenInEveryMode)
{
	std::string existing = fRoot + "/folder/file";
	std::string fresh = fRoot + "/folder/fresh";
	struct Row {
		const char* name;
		std::string path;
		uint32 mode;
		status_t status;
		std::string contentsAfterWrite; // "" when the write must fail
	};
	// The file starts as "contents". Writing "NEW" at the start covers three bytes and leaves
	// "NEWtents"; erasing first leaves "NEW"; opening at the end gives "contentsNEW".
	const std::vector<Row> rows = {
		{"read only", existing, B_READ_ONLY, B_OK, ""},
		{"read-write writes at the start", existing, B_READ_WRITE, B_OK, "NEWtents"},
		{"write only", existing, B_WRITE_ONLY, B_OK, "NEWtents"},
		{"erase", existing, B_READ_WRITE | B_ERASE_FILE, B_OK, "NEW"},
		{"open at end", existing, B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "contentsNEW"},
		{"missing without create", fresh, B_READ_WRITE, B_ENTRY_NOT_FOUND, ""},
		{"create", fresh, B_READ_WRITE | B_CREATE_FILE, B_OK, "NEW"},
		{"fail if exists", existing, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
			""},
		{"fail if exists, new file", fresh, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK,
			"NEW"},
		{"a folder", fRoot + "/folder", B_READ_ONLY, B_IS_A_DIRECTORY, ""},
		{"a folder for writing", fRoot + "/folder", B_READ_WRITE | B_CREATE_FILE, B_IS_A_DIRECTORY,
			""},
		{"a bad access mode", existing, 3, B_BAD_VALUE, ""},
		{"in a missing folder", fRoot + "/absent/file", B_READ_WRITE | B_CREATE_FILE,
			B_ENTRY_NOT_FOUND, ""},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		// Earlier rows change both files, so each row starts from the same state. Without the
		// unlink, the file made by the "create" row would make the later "new file" row fail with
		// B_FILE_EXISTS.
		WriteBytes(existing, ToBytes("contents"));
		unlink(fresh.c_str());
		BFile file(row.path.c_str(), row.mode);
		ASSERT_EQ(file.InitCheck(), row.status);
		if (row.status != B_OK) {
			EXPECT_EQ(file.Descriptor(), -1);
			EXPECT_EQ(file.Read(nullptr, 0), B_NO_INIT);
			continue;
		}
		ssize_t written = file.Write("NEW", 3);
		// Of the rows that open, just the read-only one gets here. Its failed write must not
		// disturb reading: all eight bytes still come back, and the zeroed buffer ends the string.
		if (row.contentsAfterWrite.empty()) {
			EXPECT_LT(written, 0);
			char buffer[16] = {};
			EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 8);
			EXPECT_STREQ(buffer, "contents");
			EXPECT_FALSE(file.IsWritable());
			continue;
		}
		EXPECT_EQ(written, 3);
		EXPECT_TRUE(file.IsWritable());
		// The file is given up before its contents are read back by path.
		file.Unset();
		EXPECT_EQ(ReadBytes(row.path), ToBytes(row.contentsAfterWrite));
	}
}

TEST_F(StorageTest, FileTransfersAndPositions)
{
	std::string path = fRoot + "/folder/file";
	BFile file(path.c_str(), B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.IsReadable());
	EXPECT_EQ(std::string(file.ResolvedPath()), path);
	EXPECT_EQ(file.OpenMode(), (uint32)B_READ_WRITE);

	off_t size = 0;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 8);
	char buffer[16] = {};
	EXPECT_EQ(file.Read(buffer, 3), 3);
	EXPECT_EQ(file.Position(), 3);
	// Sixteen bytes are asked for, but after the first three only 8 - 3 = 5 are left; a short read
	// is no error.
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5);
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0) << "at the end";
	// The end is at 8, so -2 gives 6; from there -1 gives 5.
	EXPECT_EQ(file.Seek(-2, SEEK_FROM_END), 6);
	EXPECT_EQ(file.Seek(-1, SEEK_FROM_CURRENT), 5);
	EXPECT_EQ(file.Seek(1, SEEK_FROM_START), 1);
	// A position before the start is refused and the old one, 1, stays in force, as the check
	// after ReadAt shows.
	EXPECT_LT(file.Seek(-5, SEEK_FROM_START), 0);
	// Writing past the end stretches the file to 20 + 3 = 23 bytes, and the gap from 8 to 19 reads
	// as zeros.
	EXPECT_EQ(file.WriteAt(20, "end", 3), 3);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 23);
	// Filled with x so that the zeros found next can only have come from the file.
	memset(buffer, 'x', sizeof(buffer));
	// From 18 to the end at 23 there are five bytes: two zeros of the gap and "end". The string
	// needs its explicit length because it begins with NULs.
	EXPECT_EQ(file.ReadAt(18, buffer, sizeof(buffer)), 5);
	EXPECT_EQ(std::string(buffer, 5), std::string("\0\0end", 5));
	EXPECT_EQ(file.Position(), 1) << "ReadAt and WriteAt leave the position";
	ASSERT_EQ(file.SetSize(4), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);

	// Opened through a link, the file knows the path it really has.
	BFile linked((fRoot + "/link2").c_str(), B_READ_ONLY);
	ASSERT_EQ(linked.InitCheck(), B_OK);
	EXPECT_EQ(std::string(linked.ResolvedPath()), path);
	// A file opened for reading cannot be resized either.
	EXPECT_EQ(linked.SetSize(0), B_NOT_ALLOWED);

	// The other ways to name it.
	entry_ref ref((fRoot + "/folder").c_str(), "file");
	BEntry entry(&ref);
	BDirectory folder((fRoot + "/folder").c_str());
	BFile byRef(&ref, B_READ_ONLY);
	BFile byEntry(&entry, B_READ_ONLY);
	BFile byFolder(&folder, "file", B_READ_ONLY);
	for (BFile* other : {&byRef, &byEntry, &byFolder}) {
		ASSERT_EQ(other->InitCheck(), B_OK);
		EXPECT_EQ(std::string(other->ResolvedPath()), path);
	}
	// The cast picks the constructor that takes a reference; a bare nullptr would fit several.
	BFile byNothing((const entry_ref*)nullptr, B_READ_ONLY);
	EXPECT_EQ(byNothing.InitCheck(), B_BAD_VALUE);

	file.Unset();
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	EXPECT_EQ(file.Write("x", 1), B_NO_INIT);
	EXPECT_EQ(file.GetSize(&size), B_NO_INIT);
	EXPECT_EQ(file.ResolvedPath(), nullptr);
}

// Compares the executable's reference with what the system reports, then swaps in another path and
// takes it back.
TEST_F(StorageTest, TheExecutableIsFoundAndCanBeReplacedInTests)
{
	entry_ref ref;
	ASSERT_EQ(get_executable_ref(&ref), B_OK);
	char real[PATH_MAX];
	// readlink writes no terminator, so one byte is kept free for it and it is set by hand.
	ssize_t length = readlink("/proc/self/exe", real, sizeof(real) - 1);
	ASSERT_GT(length, 0);
	real[length] = '\0';
	EXPECT_STREQ(BPath(&ref).Path(), real);

	// No such file is in the folder: the replacement path only needs a folder that exists.
	BPrivate::set_executable_path_for_testing((fRoot + "/folder/pelcor").c_str());
	ASSERT_EQ(get_executable_ref(&ref), B_OK);
	EXPECT_EQ(std::string(ref.directory), fRoot + "/folder");
	EXPECT_STREQ(ref.name, "pelcor");
	// The sibling lies in the same folder.
	ref.set_name("Remitto");
	EXPECT_EQ(std::string(BPath(&ref).Path()), fRoot + "/folder/Remitto");

	// Null brings the real executable back. The replacement stays in force until then, so tests
	// that run later would see it as well.
	BPrivate::set_executable_path_for_testing(nullptr);
	ASSERT_EQ(get_executable_ref(&ref), B_OK);
	EXPECT_STREQ(BPath(&ref).Path(), real);
	EXPECT_EQ(get_executable_ref(nullptr), B_BAD_VALUE);

	// A default app_info stands for no application: thread -1, no name in its reference and an
	// empty signature.
	app_info info;
	EXPECT_EQ(info.thread, -1);
	EXPECT_EQ(info.ref.name, nullptr);
	EXPECT_STREQ(info.signature, "");
}

} // namespace
