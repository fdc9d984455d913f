// The product commands: list the stored product entries of a Remitto file,
// export one of them and import one, through the same code as the author
// window.

#include "Command.h"
#include "ToolJson.h"

#include <File.h>
#include <List.h>
#include <Resources.h>

#include <AppResources.h>
#include <ProductEntry.h>
#include <ProductIter.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

int runProducts(int argc, char** argv);
int runExport(int argc, char** argv);
int runImport(int argc, char** argv);

const Command kProductCommands[] = {
	{"products", "FILE [--json]",
		"Lists the product entries stored in FILE, one line each, separated by\n"
		"tabs: index (from 0), name, author, comment, product code, single-user\n"
		"price, range text, site price, world price, the flags any response,\n"
		"e-mail, postal, registration code and keyword required as 0 or 1, and\n"
		"the keyword. --json: an array of objects with the keys index, name,\n"
		"author, comment, productCode, userPrice, userExtension, sitePrice,\n"
		"worldPrice, the flags responseRequired, emailRequired, postalRequired,\n"
		"codeRequired and keywordRequired as true or false, and keyword.",
		runProducts},
	{"export", "FILE INDEX OUT",
		"Writes product entry INDEX of FILE to the text file OUT in the exchange\n"
		"format, as the Export button does. OUT is created or emptied first.",
		runExport},
	{"import", "FILE IN",
		"Reads the exchange file IN as the Import button does (a new entry named\n"
		"\"Imported Entry\" with default values, then the file's lines) and appends\n"
		"it to the product entries stored in FILE. Nothing changes when IN cannot\n"
		"be read.",
		runImport},
};

CommandGroup gProductCommands(kProductCommands);

int runProducts(int argc, char** argv)
{
	const char* path;
	bool json;
	// path and json are set only on success, so the result has to be tested before either is used.
	int result = ParseListingArguments(ToolCommand("products"), argc, argv, &path, &json);
	if (result != kToolSuccess)
		return result;
	BList* list = nullptr;
	status_t status = ReadProducts(path, &list);
	if (status != B_OK)
		return ToolFailFile(path, status);

	nlohmann::ordered_json entries = nlohmann::ordered_json::array();
	int32 index = 0;
	// The iterator yields entries but no position, so index is stepped along with it. It is the
	// number that export and check take as INDEX.
	for (ProductIter iter(list); iter; iter++, index++) {
		const ProductEntry* entry = iter();
		if (json) {
			// The flags are compared with 0 so that any other stored value comes out as true, and
			// as 1 in the text form below.
			entries.push_back({
				{"index", index},
				{"name", ToolJsonText(entry->name)},
				{"author", ToolJsonText(entry->author)},
				{"comment", ToolJsonText(entry->comment)},
				{"productCode", ToolJsonText(entry->productCode)},
				{"userPrice", entry->userPrice},
				{"userExtension", ToolJsonText(entry->userExtension)},
				{"sitePrice", entry->sitePrice},
				{"worldPrice", entry->worldPrice},
				{"responseRequired", entry->responseRequired != 0},
				{"emailRequired", entry->emailRequired != 0},
				{"postalRequired", entry->postalRequired != 0},
				{"codeRequired", entry->codeRequired != 0},
				{"keywordRequired", entry->keywordRequired != 0},
				{"keyword", ToolJsonText(entry->keyword)},
			});
			continue;
		}
		// Fifteen fields, in the order the help text gives; scripts pick them by position, so a
		// new field belongs at the end. The strings ToolEscape returns live until the whole printf
		// call is over, which keeps their c_str() pointers valid. Escaping keeps a tab or line
		// feed in a comment from splitting the record.
		printf("%" PRId32 "\t%s\t%s\t%s\t%s\t%" PRId32 "\t%s\t%" PRId32 "\t%" PRId32
			   "\t%d\t%d\t%d\t%d\t%d\t%s\n",
			index, ToolEscape(entry->name).c_str(), ToolEscape(entry->author).c_str(),
			ToolEscape(entry->comment).c_str(), ToolEscape(entry->productCode).c_str(),
			entry->userPrice, ToolEscape(entry->userExtension).c_str(), entry->sitePrice,
			entry->worldPrice, entry->responseRequired != 0, entry->emailRequired != 0,
			entry->postalRequired != 0, entry->codeRequired != 0, entry->keywordRequired != 0,
			ToolEscape(entry->keyword).c_str());
	}
	// The entries can go before the JSON is printed, since the array owns its strings.
	ProductEntry::DeleteList(list);
	if (json)
		return ToolPrintJson(entries);
	return ToolFinishOutput();
}

int runExport(int argc, char** argv)
{
	int32 index;
	// argc is tested first, so argv[1] is read only when it exists. ParseId lets a negative number
	// through; the lookup below deals with it.
	if (argc != 3 || !ParseId(argv[1], &index))
		return ToolUsage(ToolCommand("export"));
	BList* list = nullptr;
	status_t status = ReadProducts(argv[0], &list);
	if (status != B_OK)
		return ToolFailFile(argv[0], status);

	// ItemAt gives null for an index below 0 or past the end, so -1 and 3 in a list of 3 both end
	// in the same message.
	ProductEntry* entry = (ProductEntry*)list->ItemAt(index);
	if (entry == nullptr) {
		// The count is taken while the list still exists, because the message needs it after the
		// release.
		int32 count = list->CountItems();
		ProductEntry::DeleteList(list);
		return ToolFailNoEntry(argv[0], index, count);
	}

	// Emptying the output must never empty the file read, whatever name
	// (a link, another hard link) it has.
	struct stat input, output;
	// Device and inode together identify a file whatever path leads to it. When OUT does not exist
	// yet its stat fails and the export goes on. This has to come before out is constructed, since
	// B_ERASE_FILE empties the file on opening.
	if (stat(argv[0], &input) == 0 && stat(argv[2], &output) == 0 && input.st_dev == output.st_dev
		&& input.st_ino == output.st_ino) {
		ProductEntry::DeleteList(list);
		return ToolFail("%s: is the file read (%s); not written", argv[2], argv[0]);
	}

	// No reporter is installed: a failed write is told below in one line.
	BFile out(argv[2], B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	status = out.InitCheck();
	if (status == B_OK)
		status = entry->Export(out);
	// entry belongs to the list, so the release waits until Export is done with it.
	ProductEntry::DeleteList(list);
	// A status that is neither B_OK nor negative is told as B_IO_ERROR.
	if (status != B_OK)
		return ToolFailFile(argv[2], status < 0 ? status : B_IO_ERROR);
	return 0;
}

int runImport(int argc, char** argv)
{
	if (argc != 2)
		return ToolUsage(ToolCommand("import"));
	// One lock from the read of the list to the rename of the new file, so
	// that imports running at once each add their entry.
	BFile file;
	BResources resources;
	// Opened without B_CREATE_FILE, unlike load: import adds to an existing file and does not ask
	// for a new one.
	status_t status = OpenRemitto(argv[0], B_READ_WRITE, &file, &resources);
	BList* list = nullptr;
	if (status == B_OK)
		status = ReadProducts(resources, &list);
	if (status != B_OK)
		return ToolFailFile(argv[0], status);

	// IN is read before anything is stored, so leaving here keeps FILE as it was.
	ProductEntry* entry = ImportNewEntry(argv[1]);
	if (entry == nullptr) {
		ProductEntry::DeleteList(list);
		return ToolFail("%s: cannot be read", argv[1]);
	}
	// The new entry goes last, so the indexes of the others stay the same: in a list of 3 it
	// becomes index 3. From here on DeleteList releases it with the rest.
	list->AddItem(entry);
	// Stores the whole list again, not just the added entry, which is why it had to be read under
	// the same lock.
	status = ProductEntry::SaveResourceList(resources, list);
	ProductEntry::DeleteList(list);
	if (status != B_OK)
		return ToolFailFile(argv[0], status);
	WarnOwnerChanged(argv[0], resources);
	return 0;
}

} // namespace

// Outside the unnamed namespace because load calls it too. The caller owns the entry returned;
// both callers hand it to a list.
ProductEntry* ImportNewEntry(const char* path)
{
	ProductEntry* entry = new ProductEntry;
	// Set before Import, so that a name in the file can replace it and a file without one keeps
	// it.
	entry->name = kImportedEntryName;
	if (entry->Import(path) != B_OK) {
		// A failed import may have filled some fields already, so the entry is dropped whole.
		delete entry;
		return nullptr;
	}
	return entry;
}
