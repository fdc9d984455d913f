// remitto-tool dump and load: a catalogue as a folder of readable files,
// and back, on the sample and on real resource files.

#include "ToolTestSupport.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The macro has to expand to a string literal, since it is joined to "/samples" at compile time.
const std::string kSamples = PELCOR_SOURCE_DIR "/samples";

// Every file under folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder)
{
	// A map sorts by path, so the order in which the iterator meets the files, which is
	// unspecified, does not affect comparisons.
	std::map<std::string, std::string> contents;
	for (const auto& item : fs::recursive_directory_iterator(folder)) {
		std::string relative = fs::relative(item.path(), folder).string();
		// A folder gets a marker in place of bytes, so an empty folder counts as a difference too
		// when two trees are compared.
		contents[relative] = item.is_directory() ? "<folder>" : ReadWholeFile(item.path());
	}
	return contents;
}

// The catalogue part of a sample folder: its products/ and texts/.
std::map<std::string, std::string> catalogueOf(const std::string& folder)
{
	std::map<std::string, std::string> contents;
	for (const auto& [path, bytes] : folderContents(folder)) {
		// rfind with position 0 can match at the start only, which makes it a prefix test. The
		// folder entries "products" and "texts" pass it as well as the files below them; other
		// files of the sample folder are left out, since a dump does not write them.
		if (path.rfind("products", 0) == 0 || path.rfind("texts", 0) == 0)
			contents[path] = bytes;
	}
	return contents;
}

// Every resource of file: "type id name" -> bytes.
std::map<std::string, std::string> resourcesOf(const std::string& file)
{
	std::map<std::string, std::string> resources;
	ToolResult listed = RunTool({"resources", file});
	// EXPECT and not ASSERT: an ASSERT returns without a value, so it does not compile in a
	// function that returns a map.
	EXPECT_EQ(listed.exitCode, 0) << listed.err;
	size_t start = 0;
	// Each record is expected to end in a line break, the last one included.
	while (start < listed.out.size()) {
		size_t end = listed.out.find('\n', start);
		std::string line = listed.out.substr(start, end - start);
		start = end + 1;
		// The columns are type, id, size and name. For "pent\t0\t276\t" the tabs are at 4, 6 and
		// 10, so the type is "pent", the id "0" and the name empty.
		size_t tab1 = line.find('\t');
		size_t tab2 = line.find('\t', tab1 + 1);
		size_t tab3 = line.find('\t', tab2 + 1);
		std::string type = line.substr(0, tab1);
		std::string id = line.substr(tab1 + 1, tab2 - tab1 - 1);
		ToolResult got = RunTool({"get", file, type, id});
		EXPECT_EQ(got.exitCode, 0) << got.err;
		// The size column is left out, as the bytes show it. An unnamed resource keeps the space
		// before its empty name, which is why the tests look for "pent 0 " with a space at the
		// end. A name stays escaped as the listing prints it.
		resources[type + " " + id + " " + line.substr(tab3 + 1)] = got.out;
	}
	return resources;
}

// Those of the resources that are not the catalogue's.
std::map<std::string, std::string> othersOf(const std::map<std::string, std::string>& all)
{
	std::map<std::string, std::string> others;
	for (const auto& [key, bytes] : all) {
		// The product list is stored as type pent and the texts as type strs. The key starts with
		// the type, and the space after it makes the prefix match the whole type.
		if (key.rfind("pent ", 0) != 0 && key.rfind("strs ", 0) != 0)
			others[key] = bytes;
	}
	return others;
}

// Both helpers expect silence on success. Their ASSERTs leave only the helper and not the test
// that called it, so after a failed load or dump the test goes on and may report further failures
// that follow from the first.
class CatalogueToolTest : public ToolTest {
protected:
	void load(const std::string& folder, const std::string& file)
	{
		ToolResult loaded = RunTool({"load", folder, file});
		ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
		EXPECT_EQ(loaded.out, "");
	}

	void dump(const std::string& file, const std::string& folder)
	{
		ToolResult dumped = RunTool({"dump", file, folder});
		ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
		EXPECT_EQ(dumped.out, "");
	}
};

} // namespace

// samples/ is a dump of the sample Remitto file: loading it and dumping the
// result gives it back, and a second load stores the same records.
TEST_F(CatalogueToolTest, TheSampleRoundTrips)
{
	std::string remitto = fDir + "/Remitto";
	load(kSamples, remitto);
	std::map<std::string, std::string> first = resourcesOf(remitto);
	// Checked before the lookup below, because operator[] would add an empty entry for a missing
	// key and so change the map that later comparisons use.
	ASSERT_EQ(first.count("pent 0 "), 1u);
	// Five sample products at 276 bytes a record, 1380 bytes in one resource.
	EXPECT_EQ(first["pent 0 "].size(), 5u * 276);
	// One product list and twelve texts, indexes 0 to 11, each text in a resource of its own.
	EXPECT_EQ(first.size(), 13u);

	dump(remitto, fDir + "/dump");
	// Compared with the catalogue part of samples/ only; the dump must hold exactly that, folders
	// included.
	EXPECT_EQ(folderContents(fDir + "/dump"), catalogueOf(kSamples));

	// Loading into a fresh file shows that the dump alone is enough to rebuild the same resources,
	// ids and names as well as bytes.
	std::string again = fDir + "/Again";
	load(fDir + "/dump", again);
	EXPECT_EQ(resourcesOf(again), first);
	dump(again, fDir + "/dump2");
	EXPECT_EQ(folderContents(fDir + "/dump2"), folderContents(fDir + "/dump"));

	// The build's sample Remitto file is made the same way.
	std::string built = PELCOR_BINARY_DIR "/bin/Remitto";
	std::map<std::string, std::string> builtResources = resourcesOf(built);
	// The built file may carry its application signature besides the catalogue, which a file made
	// by load alone does not have. Erasing a key that is absent does nothing.
	builtResources.erase("MIMS 1 BEOS:APP_SIG");
	EXPECT_EQ(builtResources, first);
}

// Real application files keep their own resources byte for byte when a
// catalogue is loaded into them, and their catalogue round-trips.
TEST_F(CatalogueToolTest, RealFilesCarryACatalogue)
{
	const char* fixtures[] = {"beos_ppc_HelloWorld.rsrc", "beos_x86_CDButton.rsrc",
		"exe_beos_elf32_GLTeapot", "exe_beos_pef_SliderApp", "exe_haiku_elf32_calc_gcc4",
		"haiku_pefle_TrackerAddon.rsrc", "haiku_x86_BeMines_png.rsrc"};
	// Each fixture works in a folder of its own, so the dumps and copies of one cannot mix with
	// those of the next.
	for (const char* fixture : fixtures) {
		SCOPED_TRACE(fixture);
		std::string work = fDir + "/" + fixture;
		fs::create_directory(work);
		std::string file = work + "/Remitto";
		std::string copy = work + "/Copy";
		// Two copies of the same fixture: one takes the samples directly, the other takes what was
		// dumped from the first. Both must end up with the same resources.
		for (const std::string& target : {file, copy}) {
			fs::copy_file(std::string(PELCOR_FIXTURES_DIR) + "/" + fixture, target);
			// The copy can take over the permissions of the fixture, and a read-only source tree
			// would then give a file that load cannot write to.
			fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
		}
		// Taken before the load, as the state to compare with. An empty map would let the
		// comparison pass without showing anything, hence the ASSERT.
		std::map<std::string, std::string> own = resourcesOf(file);
		ASSERT_FALSE(own.empty());

		load(kSamples, file);
		std::map<std::string, std::string> carrying = resourcesOf(file);
		// This holds only for fixtures without pent or strs resources of their own, as those would
		// be in own but filtered out of carrying. The count below rests on the same condition: 13
		// resources come on top and none is replaced.
		EXPECT_EQ(othersOf(carrying), own);
		EXPECT_EQ(carrying.size(), own.size() + 13);

		dump(file, work + "/dump");
		EXPECT_EQ(folderContents(work + "/dump"), catalogueOf(kSamples));
		load(work + "/dump", copy);
		EXPECT_EQ(resourcesOf(copy), carrying);
		dump(copy, work + "/dump2");
		EXPECT_EQ(folderContents(work + "/dump2"), folderContents(work + "/dump"));
	}
}

// Entries and texts that the sample lacks: an entry with every field set,
// texts with line breaks, tabs and backslashes, thousands of entries for
// the width of the numbers, texts that are missing.
TEST_F(CatalogueToolTest, WhatTheFolderHoldsIsWhatTheFileHolds)
{
	std::string folder = fDir + "/catalogue";
	fs::create_directories(folder + "/products");
	fs::create_directories(folder + "/texts");
	// SitePrice and WorldPrice are not given, so the listing below shows 200 and 1000, the values
	// of a new entry. The Comment line ends in \r\n, and the \r belongs to the value: it comes
	// back as an escaped \r in the listing.
	std::string entry = "ProductEntry Begin: \n"
						"ProductEntry Name: Tab\there / back\\slash\n"
						"ProductEntry Author: Ada\n"
						"ProductEntry Comment: c\r\n"
						"ProductEntry ProductCode: ADAL\n"
						"ProductEntry UserExtension: 1-9/20\n"
						"ProductEntry UserPrice: 0\n"
						"ProductEntry KeywordRequired: 1\n"
						"ProductEntry Keyword: sesame\n"
						"ProductEntry End: \n";
	// Number 7 is the lowest in the folder, so this entry becomes product 0. The numbers in file
	// names give the order and not the index itself.
	WriteWholeFile(folder + "/products/7-odd.txt", entry);
	// Ordered by number, not by name: 10 after 9.
	for (int i = 0; i < 12; i++) {
		// The files are 8.txt to 19.txt. P1 is in 9.txt and becomes product 2, P2 is in 10.txt and
		// becomes product 3, P11 is in 19.txt and becomes product 12. Sorted by name, 10.txt would
		// come before 7-odd.txt and shift them.
		WriteWholeFile(folder + "/products/" + std::to_string(i + 8) + ".txt",
			"ProductEntry Begin: \nProductEntry Name: P" + std::to_string(i)
				+ "\nProductEntry End: \n");
	}
	// It has neither a number nor the .txt ending, and load must pass over it instead of refusing
	// the folder.
	WriteWholeFile(folder + "/products/notes.md", "not a product");
	WriteWholeFile(folder + "/texts/02-author-header.txt", "Line one\n\tTabbed \\ line\n");
	// An empty file is a text of no characters, which is not the same as a text without a file,
	// such as text 0 here.
	WriteWholeFile(folder + "/texts/11.txt", "");

	std::string remitto = fDir + "/Remitto";
	load(folder, remitto);
	ToolResult listed = RunTool({"products", remitto});
	ASSERT_EQ(listed.exitCode, 0);
	// The first record, up to its line break. Tab, backslash and carriage return are escaped, so
	// this cut cannot fall inside a value.
	EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')),
		"0\tTab\\there / back\\\\slash\tAda\tc\\r\tADAL\t0\t1-9/20\t200\t1000\t0\t0\t0\t0\t1\t"
		"sesame");
	// The leading line break ties the number to the start of a record; without it "2\tP1" could
	// also match the end of a larger index.
	EXPECT_NE(listed.out.find("\n2\tP1\t"), std::string::npos);
	EXPECT_NE(listed.out.find("\n12\tP11\t"), std::string::npos);
	ToolResult texts = RunTool({"texts", remitto});
	// The size counts the closing NUL: 24 characters and the NUL make 25. The empty text 11
	// therefore has size 1, while the missing text 0 has an empty size column.
	EXPECT_NE(texts.out.find("2\tAuthor Header\t25\n"), std::string::npos);
	EXPECT_NE(texts.out.find("11\tPelcor Shareware Address\t1\n"), std::string::npos);
	EXPECT_NE(texts.out.find("0\tCash Exchange Rates\t\n"), std::string::npos);

	dump(remitto, fDir + "/dump");
	std::map<std::string, std::string> dumped = folderContents(fDir + "/dump");
	EXPECT_EQ(dumped["texts/02-author-header.txt"], "Line one\n\tTabbed \\ line\n");
	// operator[] gives "" for a missing file too, but it would also add the path to dumped, and
	// the comparison with dump2 below would then fail.
	EXPECT_EQ(dumped["texts/11-pelcor-shareware-address.txt"], "");
	EXPECT_EQ(dumped.count("texts/00-cash-exchange-rates.txt"), 0u);
	// File names start with the index in at least two digits, followed by the name in lower case
	// with a single hyphen for each run of other characters: the " / " between "here" and "back"
	// becomes one.
	EXPECT_EQ(dumped.count("products/00-tab-here-back-slash.txt"), 1u);
	EXPECT_EQ(dumped.count("products/12-p11.txt"), 1u);
	load(fDir + "/dump", fDir + "/Again");
	dump(fDir + "/Again", fDir + "/dump2");
	EXPECT_EQ(folderContents(fDir + "/dump2"), dumped);
	// Equal folders alone could hide something that dump leaves out, so the stored resources are
	// compared as well.
	EXPECT_EQ(resourcesOf(fDir + "/Again"), resourcesOf(remitto));
}

// A folder without texts/ leaves the texts alone; an empty products/
// removes the list; a text without its file is removed.
TEST_F(CatalogueToolTest, AMissingPartIsLeftAlone)
{
	std::string remitto = fDir + "/Remitto";
	load(kSamples, remitto);
	std::string folder = fDir + "/only-products";
	// The products/ folder exists but is empty, which asks for an empty list; there is no texts/,
	// so the texts are not touched.
	fs::create_directories(folder + "/products");
	load(folder, remitto);
	std::map<std::string, std::string> resources = resourcesOf(remitto);
	EXPECT_EQ(resources.count("pent 0 "), 0u);
	// The 13 resources of the samples less the product list.
	EXPECT_EQ(resources.size(), 12u);

	fs::create_directories(fDir + "/one-text/texts");
	WriteWholeFile(fDir + "/one-text/texts/10-single-user-string.txt", "Single");
	load(fDir + "/one-text", remitto);
	resources = resourcesOf(remitto);
	// Text 10 is the only one with a file, so the other eleven are removed. The product list was
	// already gone after the load before.
	ASSERT_EQ(resources.size(), 1u);
	// Text 10 is stored under id 37, so the index is not the resource id. The length 7 is given
	// because a string made from the literal alone would stop before the NUL that is stored after
	// the six letters.
	EXPECT_EQ(resources["strs 37 "], std::string("Single\0", 7));
}

TEST_F(CatalogueToolTest, Refusals)
{
	std::string remitto = fDir + "/Remitto";
	load(kSamples, remitto);
	// The loads refused below that are given a bad folder aim at this one file, so a single
	// comparison at the end shows that none of them changed it.
	std::string before = ReadWholeFile(remitto);

	// Makes a folder below fDir from paths and contents, with the parent folders each path needs,
	// and returns its full path.
	auto makeFolder = [this](const std::string& name,
						  const std::map<std::string, std::string>& files) {
		std::string folder = fDir + "/" + name;
		fs::create_directories(folder);
		for (const auto& [path, bytes] : files) {
			fs::create_directories(fs::path(folder + "/" + path).parent_path());
			WriteWholeFile(folder + "/" + path, bytes);
		}
		return folder;
	};
	std::string full = makeFolder("full", {{"leftover.txt", "x"}});
	std::string neither = makeFolder("neither", {{"README.md", "x"}});
	std::string badName = makeFolder("bad-name", {{"texts/rates.txt", "x"}});
	// The text indexes end at 11, so 12 is the first number out of range.
	std::string tooHigh = makeFolder("too-high", {{"texts/12-extra.txt", "x"}});
	// "03" and "3" are the same number, so these are two files for one text.
	std::string twice = makeFolder("twice", {{"texts/03-a.txt", "a"}, {"texts/3-b.txt", "b"}});
	// The length 3 keeps the NUL in the middle; without it the string would end after "a". A
	// stored text ends at a NUL, so such a file could not come back whole.
	std::string nul = makeFolder("nul", {{"texts/04.txt", std::string("a\0b", 3)}});
	std::string unreadable = makeFolder("unreadable", {{"products/00-a.txt", "x"}});
	// A folder with the name of a product file can be found by name but not read as a file.
	fs::create_directory(unreadable + "/products/01-folder.txt");
	std::string pipe = makeFolder("pipe", {});
	fs::create_directory(pipe + "/texts");
	// A plain open for reading waits on a FIFO until a writer comes, so a load that did not refuse
	// this one could hang the test.
	ASSERT_EQ(mkfifo((pipe + "/texts/01.txt").c_str(), 0600), 0);
	std::string text = fDir + "/notes";
	WriteWholeFile(text, "just text");

	struct Row {
		std::vector<std::string> arguments;
		int exitCode;
		std::string message;
	};
	// Exit code 1 goes with a folder or file that cannot be used, 2 with the wrong number of
	// arguments.
	const std::vector<Row> rows = {
		{{"dump", remitto, full}, 1, full + ": is not empty"},
		{{"dump", remitto, fDir + "/no/such"}, 1, "No such file or directory"},
		{{"dump", fDir + "/missing", fDir + "/out"}, 1, "No such file or directory"},
		{{"load", fDir + "/missing", remitto}, 1, fDir + "/missing: not a folder"},
		{{"load", neither, remitto}, 1, "holds neither products/ nor texts/"},
		{{"load", badName, remitto}, 1, "rates.txt: not named after a text index"},
		{{"load", tooHigh, remitto}, 1, "12-extra.txt: not named after a text index"},
		{{"load", twice, remitto}, 1, "a second file for text 3"},
		{{"load", nul, remitto}, 1, "04.txt: holds a NUL byte"},
		{{"load", unreadable, remitto}, 1, "01-folder.txt: cannot be read"},
		{{"load", pipe, remitto}, 1, "texts/01.txt: Not a regular file"},
		{{"load", kSamples, text}, 1, text + ": "},
		{{"dump", remitto}, 2, "usage: remitto-tool dump FILE DIR"},
		{{"load", kSamples}, 2, "usage: remitto-tool load DIR FILE"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.message);
		// Refusals must leave standard output empty, so a script never takes a message for data.
		EXPECT_EQ(ExpectRefusal(row.arguments, row.exitCode, row.message).out, "");
	}
	EXPECT_EQ(ReadWholeFile(remitto), before);
	EXPECT_EQ(ReadWholeFile(text), "just text");
	// Still just leftover.txt: the refused dump added nothing.
	EXPECT_EQ(folderContents(full).size(), 1u);
	// The source file is missing, and dump has to find that out before it makes the target folder.
	EXPECT_FALSE(fs::exists(fDir + "/out"));
}
