// The catalogue commands: write the product entries and administrative texts
// of a Remitto file as a folder of readable files, and build them back from
// such a folder, so that a catalogue can live in version control.
//
// A catalogue folder holds products/ with one exchange file per entry,
// named by its index and name ("00-pixel-painter.txt"), in the format the
// Export button writes, and texts/ with one file per stored administrative
// text, named by its index and the Text menu's title
// ("00-cash-exchange-rates.txt"), holding the text exactly as stored.

#include "Command.h"

#include <File.h>
#include <List.h>
#include <Resources.h>

#include <AdminTexts.h>
#include <ProductEntry.h>
#include <Utf8.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

int runDump(int argc, char** argv);
int runLoad(int argc, char** argv);

const Command kCatalogueCommands[] = {
	{"dump", "FILE DIR",
		"Writes the product entries and administrative texts of FILE as readable\n"
		"files into DIR, which must be missing or empty: DIR/products/ holds one\n"
		"exchange file per entry (as the Export button writes it), named by its\n"
		"index and name, DIR/texts/ one file per stored text, named by its index\n"
		"(0 to 11) and title, holding the stored text exactly.",
		runDump},
	{"load", "DIR FILE",
		"Builds the product entries and administrative texts of FILE from a\n"
		"folder as dump writes it; the other resources of FILE are kept, and FILE\n"
		"is created when missing. The .txt files of DIR/products/ are imported as\n"
		"the Import button does, in the order of the number their names start\n"
		"with, and become the whole product list; those of DIR/texts/ become the\n"
		"texts whose index their names start with, and a text without a file is\n"
		"removed. A part whose folder is missing is left as it is. Nothing is\n"
		"written when a file cannot be read. dump, load and dump again give the\n"
		"same folder.",
		runLoad},
};

CommandGroup gCatalogueCommands(kCatalogueCommands);

const char kProductsFolder[] = "products";
const char kTextsFolder[] = "texts";
const char kSuffix[] = ".txt";
const int32 kSlugBytes = 40;

// A file name part made of text: ASCII letters and digits in lower case,
// other UTF-8 characters as they are, everything else one '-'.
std::string slugOf(const char* text)
{
	std::string slug;
	for (const char* c = text != nullptr ? text : ""; *c != '\0'; c++) {
		unsigned char byte = (unsigned char)*c;
		if (isascii(byte) && isalnum(byte))
			slug += (char)tolower(byte);
		else if (byte >= 0x80)
			slug += *c;
		else if (!slug.empty() && slug.back() != '-')
			slug += '-';
	}
	slug.resize(Utf8FitLength(slug.c_str(), kSlugBytes));
	while (!slug.empty() && slug.back() == '-')
		slug.pop_back();
	return slug;
}

std::string fileNameOf(int32 index, int width, const char* title)
{
	char number[16];
	snprintf(number, sizeof(number), "%0*d", width, (int)index);
	std::string slug = slugOf(title);
	return std::string(number) + (slug.empty() ? "" : "-" + slug) + kSuffix;
}

bool isFolder(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names in folder, without "." and ".."; B_OK or why it cannot be read.
status_t folderNames(const std::string& folder, std::vector<std::string>* names)
{
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return errno_to_status(errno);
	while (struct dirent* item = readdir(dir)) {
		if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
			names->push_back(item->d_name);
	}
	closedir(dir);
	return B_OK;
}

status_t writeBytes(const std::string& path, const char* bytes, size_t size)
{
	BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	ssize_t written = file.Write(bytes, size);
	if (written < 0)
		return (status_t)written;
	return (size_t)written == size ? B_OK : B_IO_ERROR;
}

// The first text field of entry that holds a line feed, by the name the
// author window gives it; null when none does.
const char* lineBrokenField(const ProductEntry& entry)
{
	const struct {
		const char* name;
		const char* text;
	} fields[] = {
		{"name", entry.name},
		{"author", entry.author},
		{"comment", entry.comment},
		{"code", entry.productCode},
		{"range text", entry.userExtension},
		{"keyword", entry.keyword},
	};
	for (const auto& field : fields) {
		if (field.text != nullptr && strchr(field.text, '\n') != nullptr)
			return field.name;
	}
	return nullptr;
}

int runDump(int argc, char** argv)
{
	if (argc != 2)
		return ToolUsage(ToolCommand("dump"));
	const char* path = argv[0];
	std::string folder = argv[1];

	BList* list = nullptr;
	std::optional<std::string> texts[kAdminTextCount];
	{
		BFile file;
		BResources resources;
		status_t status = OpenRemitto(path, B_READ_ONLY, &file, &resources);
		if (status == B_OK)
			status = ReadProducts(resources, &list);
		if (status != B_OK)
			return ToolFailFile(path, status);
		for (int32 index = 0; index < kAdminTextCount; index++) {
			Str text = FindText(resources, AdminTextId(index));
			if (text != nullptr)
				texts[index] = std::string(text);
		}
	}
	std::unique_ptr<BList, void (*)(BList*)> products(list, ProductEntry::DeleteList);

	// An exchange file holds one value a line: a line break inside a text
	// (possible only in a file written by another program) would be lost.
	for (int32 index = 0; index < list->CountItems(); index++) {
		ProductEntry* entry = static_cast<ProductEntry*>(list->ItemAt(index));
		const char* broken = lineBrokenField(*entry);
		if (broken != nullptr) {
			return ToolFail("%s: the %s of product entry %d holds a line break, which an "
							"exchange file cannot hold",
				path, broken, (int)index);
		}
	}

	std::vector<std::string> present;
	if (isFolder(folder)) {
		status_t status = folderNames(folder, &present);
		if (status != B_OK)
			return ToolFailFile(folder.c_str(), status);
		if (!present.empty())
			return ToolFail(
				"%s: is not empty; dump writes into a new or empty folder", folder.c_str());
	} else if (mkdir(folder.c_str(), 0777) != 0)
		return ToolFailFile(folder.c_str(), errno_to_status(errno));
	std::string productFolder = folder + "/" + kProductsFolder;
	std::string textFolder = folder + "/" + kTextsFolder;
	for (const std::string& made : {productFolder, textFolder}) {
		if (mkdir(made.c_str(), 0777) != 0)
			return ToolFailFile(made.c_str(), errno_to_status(errno));
	}

	int32 count = list->CountItems();
	int width = std::max(2, (int)std::to_string(std::max<int32>(count - 1, 0)).size());
	for (int32 index = 0; index < count; index++) {
		ProductEntry* entry = static_cast<ProductEntry*>(list->ItemAt(index));
		std::string name = productFolder + "/" + fileNameOf(index, width, entry->name);
		BFile out(name.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		status_t status = out.InitCheck();
		if (status == B_OK)
			status = entry->Export(out);
		if (status != B_OK)
			return ToolFailFile(name.c_str(), status);
	}
	for (int32 index = 0; index < kAdminTextCount; index++) {
		if (!texts[index])
			continue;
		std::string name = textFolder + "/" + fileNameOf(index, 2, gAdminStrings[index]);
		status_t status = writeBytes(name, texts[index]->data(), texts[index]->size());
		if (status != B_OK)
			return ToolFailFile(name.c_str(), status);
	}
	return kToolSuccess;
}

// The number a catalogue file's name starts with, when it does.
std::optional<unsigned long long> leadingNumber(const std::string& name)
{
	if (name.empty() || !isdigit((unsigned char)name[0]))
		return std::nullopt;
	return strtoull(name.c_str(), nullptr, 10);
}

bool isCatalogueFile(const std::string& name)
{
	size_t suffix = strlen(kSuffix);
	return name[0] != '.' && name.size() > suffix
		&& name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

// What a load puts into the file, read in full before the file is touched.
struct Catalogue {
	bool hasProducts = false;
	BList* products = nullptr;
	bool hasTexts = false;
	std::optional<std::string> texts[kAdminTextCount];

	~Catalogue() { ProductEntry::DeleteList(products); }
};

int readProducts(const std::string& folder, Catalogue* catalogue)
{
	std::vector<std::string> names;
	status_t status = folderNames(folder, &names);
	if (status != B_OK)
		return ToolFailFile(folder.c_str(), status);
	names.erase(std::remove_if(names.begin(), names.end(),
					[](const std::string& name) { return !isCatalogueFile(name); }),
		names.end());
	// By the number the names start with, then by name; names without a
	// number come last.
	std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
		auto numberA = leadingNumber(a);
		auto numberB = leadingNumber(b);
		if (numberA.has_value() != numberB.has_value())
			return numberA.has_value();
		if (numberA && *numberA != *numberB)
			return *numberA < *numberB;
		return a < b;
	});

	catalogue->hasProducts = true;
	catalogue->products = new BList;
	for (const std::string& name : names) {
		std::string path = folder + "/" + name;
		ProductEntry* entry = isFolder(path) ? nullptr : ImportNewEntry(path.c_str());
		if (entry == nullptr)
			return ToolFail("%s: cannot be read", path.c_str());
		catalogue->products->AddItem(entry);
	}
	return kToolSuccess;
}

int readTexts(const std::string& folder, Catalogue* catalogue)
{
	std::vector<std::string> names;
	status_t status = folderNames(folder, &names);
	if (status != B_OK)
		return ToolFailFile(folder.c_str(), status);
	std::sort(names.begin(), names.end());

	catalogue->hasTexts = true;
	for (const std::string& name : names) {
		if (!isCatalogueFile(name))
			continue;
		std::string path = folder + "/" + name;
		auto number = leadingNumber(name);
		size_t digits = name.find_first_not_of("0123456789");
		if (!number || *number >= (unsigned long long)kAdminTextCount
			|| (name[digits] != '-' && name.compare(digits, std::string::npos, kSuffix) != 0))
			return ToolFail("%s: not named after a text index from 00 to 11", path.c_str());
		std::optional<std::string>& text = catalogue->texts[*number];
		if (text)
			return ToolFail("%s: a second file for text %llu", path.c_str(), *number);
		text.emplace();
		off_t size = 0;
		status = ToolReadWholeFile(path.c_str(), &*text, &size);
		if (status != B_OK)
			return ToolFailFile(path.c_str(), status);
		if (text->find('\0') != std::string::npos)
			return ToolFail("%s: holds a NUL byte, which no text can hold", path.c_str());
	}
	return kToolSuccess;
}

// One resource as it was before the load, to put back should the write
// fail.
struct Previous {
	type_code type;
	int32 id;
	void* data;
	size_t size;
	std::string name;
};

// Makes (type, id) hold data (null: no such resource) without a name; the
// file is written by the caller's Sync.
status_t stage(BResources& resources, type_code type, int32 id, const void* data, size_t size,
	std::vector<Previous>* previous)
{
	Previous old = {type, id, nullptr, 0, ""};
	const char* name = nullptr;
	if (resources.GetResourceInfo(type, id, &name, nullptr)) {
		old.name = name != nullptr ? name : "";
		old.data = resources.FindResource(type, id, &old.size);
		if (old.data == nullptr)
			return B_NO_MEMORY;
	}
	previous->push_back(old);
	status_t status = resources.RemoveResource(type, id);
	if (status == B_ENTRY_NOT_FOUND)
		status = B_OK;
	if (status == B_OK && data != nullptr)
		status = resources.AddResource(type, id, data, size, nullptr);
	return status;
}

void restore(BResources& resources, std::vector<Previous>& previous)
{
	for (auto old = previous.rbegin(); old != previous.rend(); old++) {
		resources.RemoveResource(old->type, old->id);
		if (old->data != nullptr) {
			resources.AddResource(old->type, old->id, old->data, old->size,
				old->name.empty() ? nullptr : old->name.c_str());
		}
	}
}

int runLoad(int argc, char** argv)
{
	if (argc != 2)
		return ToolUsage(ToolCommand("load"));
	std::string folder = argv[0];
	const char* path = argv[1];
	if (!isFolder(folder))
		return ToolFail("%s: not a folder", folder.c_str());

	Catalogue catalogue;
	std::string productFolder = folder + "/" + kProductsFolder;
	std::string textFolder = folder + "/" + kTextsFolder;
	if (!isFolder(productFolder) && !isFolder(textFolder)) {
		return ToolFail(
			"%s: holds neither %s/ nor %s/", folder.c_str(), kProductsFolder, kTextsFolder);
	}
	if (isFolder(productFolder)) {
		int result = readProducts(productFolder, &catalogue);
		if (result != kToolSuccess)
			return result;
	}
	if (isFolder(textFolder)) {
		int result = readTexts(textFolder, &catalogue);
		if (result != kToolSuccess)
			return result;
	}

	// One lock from the open to the rename of the new file.
	BFile file;
	BResources resources;
	status_t status = OpenRemitto(path, B_READ_WRITE | B_CREATE_FILE, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);

	std::vector<Previous> previous;
	if (catalogue.hasProducts) {
		size_t size = 0;
		uint8* records = ProductEntry::MakeRecords(catalogue.products, &size);
		status = stage(resources, kProductListType, kProductListId, records, size, &previous);
		delete[] records;
	}
	for (int32 index = 0; catalogue.hasTexts && status == B_OK && index < kAdminTextCount;
		 index++) {
		// Texts are stored with their NUL, as the administration window
		// stores them.
		const std::optional<std::string>& text = catalogue.texts[index];
		status = stage(resources, kAdminTextType, AdminTextId(index),
			text ? text->c_str() : nullptr, text ? text->size() + 1 : 0, &previous);
	}
	if (status == B_OK)
		status = resources.Sync();
	if (status != B_OK)
		restore(resources, previous);
	for (Previous& old : previous)
		free(old.data);
	if (status != B_OK)
		return ToolFailFile(path, status);
	return kToolSuccess;
}

} // namespace
