// The resource commands: list, read, add or replace, and remove the
// resources of one file.

#include "Command.h"
#include "ToolJson.h"

#include <ByteOrder.h>
#include <File.h>
#include <Resources.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Declared ahead because the table below needs the functions, while they look their own entries up
// through ToolCommand.
int runResources(int argc, char** argv);
int runGet(int argc, char** argv);
int runPut(int argc, char** argv);
int runRemove(int argc, char** argv);

const Command kResourceCommands[] = {
	{"resources", "FILE [--json]",
		"Lists the resources of FILE, one line each, separated by tabs: the type as\n"
		"its four characters, the id, the size in bytes and the name (empty when\n"
		"the resource has none). --json: an array of objects with the keys type,\n"
		"id, size and name.",
		runResources},
	{"get", "FILE TYPE ID",
		"Writes the bytes of resource (TYPE, ID) of FILE to standard output.\n"
		"TYPE is four characters such as pent or MIMS, ID a decimal number.",
		runGet},
	{"put", "FILE TYPE ID (--file PATH | --string TEXT) [--name NAME]",
		"Adds resource (TYPE, ID) to FILE, or replaces the one there, with the\n"
		"bytes of the file PATH or with TEXT followed by its NUL. --name gives the\n"
		"resource's name; without it a replaced resource keeps the name it had.\n"
		"FILE is created when missing. PATH must be a regular file of at most\n"
		"256 MiB. A FILE with several hard links is not written.",
		runPut},
	{"remove", "FILE TYPE ID", "Removes resource (TYPE, ID) from FILE.", runRemove},
};

// Registers the table from its constructor, before main starts. It is defined after the table, so
// the table is initialised first.
CommandGroup gResourceCommands(kResourceCommands);

// B_UNSUPPORTED from BResources means the file is of a kind that carries
// no resources we could write.
int failChange(const char* file, status_t status)
{
	if (status == B_UNSUPPORTED)
		return ToolFail("%s: not a resource file or executable that can hold resources", file);
	return ToolFailFile(file, status);
}

// The message for a key that FILE does not hold, shared by get and remove.
int failMissing(const char* file, type_code type, int32 id)
{
	// Four characters and the closing NUL.
	char typeText[5];
	FormatTypeCode(type, typeText);
	return ToolFail("%s: no resource '%s' %d", file, typeText, (int)id);
}

// Parses "TYPE ID" at argv[0], argv[1].
bool parseKey(char** argv, type_code* type, int32* id, const char** problem)
{
	if (!ParseTypeCode(argv[0], type)) {
		*problem = "TYPE must be exactly four characters";
		return false;
	}
	if (!ParseId(argv[1], id)) {
		*problem = "ID must be a decimal 32-bit number";
		return false;
	}
	return true;
}

int runResources(int argc, char** argv)
{
	const char* path;
	bool json;
	int result = ParseListingArguments(ToolCommand("resources"), argc, argv, &path, &json);
	if (result != kToolSuccess)
		return result;
	BFile file;
	BResources resources;
	status_t status = OpenToolResources(path, B_READ_ONLY, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);

	// The ordered variant keeps the keys as inserted: type, id, size, name. Starting from array()
	// makes a file without resources print [] rather than null.
	nlohmann::ordered_json list = nlohmann::ordered_json::array();
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	// Indices run from 0 until GetResourceInfo returns false, so no count is needed beforehand.
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		char typeText[5];
		FormatTypeCode(type, typeText);
		if (json) {
			list.push_back({{"type", std::string(typeText, 4)}, {"id", id}, {"size", size},
				{"name", ToolJsonText(name)}});
		} else {
			// Type and name are escaped because either could hold a tab or line break that would
			// split the record. A missing name leaves the last column empty.
			printf("%s\t%d\t%zu\t%s\n", ToolEscape(typeText).c_str(), (int)id, size,
				ToolEscape(name).c_str());
		}
	}
	if (json)
		return ToolPrintJson(list);
	return ToolFinishOutput();
}

// Reads its arguments by position, without ParseToolArguments, so a TYPE that starts with a hyphen
// is taken as it stands.
int runGet(int argc, char** argv)
{
	if (argc != 3)
		return ToolUsage(ToolCommand("get"));
	const char* path = argv[0];
	type_code type;
	int32 id;
	const char* problem;
	if (!parseKey(argv + 1, &type, &id, &problem))
		return ToolUsageProblem(ToolCommand("get"), problem);

	BFile file;
	BResources resources;
	status_t status = OpenToolResources(path, B_READ_ONLY, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);
	size_t size = 0;
	// FindResource hands over an allocated copy, which the caller must release with free, not
	// delete; the deleter does so on each return path.
	std::unique_ptr<void, decltype(&free)> data(resources.FindResource(type, id, &size), free);
	if (data == nullptr)
		return failMissing(path, type, id);
	// The bytes go out raw, with no newline or escaping, so redirected output equals the resource.
	// The flush comes before success is reported, since a short write may not show until then. An
	// empty resource passes, as fwrite then returns 0, equal to size.
	if (fwrite(data.get(), 1, size, stdout) != size || fflush(stdout) != 0)
		return ToolFail("cannot write the resource: %s", strerror(errno));
	return 0;
}

// Checks the whole command line and reads the new bytes before it opens FILE. Opening may create
// FILE, so a bad option or an unreadable PATH must not get that far.
int runPut(int argc, char** argv)
{
	const Command& put = ToolCommand("put");
	if (argc < 3)
		return ToolUsage(put);
	const char* path = argv[0];
	type_code type;
	int32 id;
	const char* problem;
	if (!parseKey(argv + 1, &type, &id, &problem))
		return ToolUsageProblem(ToolCommand("put"), problem);

	const char* dataFile = nullptr;
	const char* text = nullptr;
	const char* name = nullptr;
	// Options come in pairs after the three fixed arguments: in "F pent 1 --file a --name n" i is
	// 3, then 5. Whatever follows an option is its value, even if it starts with a hyphen.
	for (int i = 3; i < argc; i += 2) {
		const char* option = argv[i];
		const char** target = nullptr;
		if (strcmp(option, "--file") == 0)
			target = &dataFile;
		else if (strcmp(option, "--string") == 0)
			target = &text;
		else if (strcmp(option, "--name") == 0)
			target = &name;
		// Refuses an unknown option, one given twice (its target is already set) and one without a
		// value.
		if (target == nullptr || *target != nullptr || i + 1 >= argc)
			return ToolUsage(put);
		*target = argv[i + 1];
	}
	// True when both or neither are given: exactly one source of data is required.
	if ((dataFile == nullptr) == (text == nullptr))
		return ToolUsage(put);

	std::string data;
	if (dataFile != nullptr) {
		off_t size = 0;
		status_t status = ToolReadWholeFile(dataFile, &data, &size);
		// Told apart from other failures so that the message can give the size found and the
		// limit.
		if (status == errno_to_status(EFBIG)) {
			return ToolFail("%s: too large for a resource (%lld bytes; at most %lld)", dataFile,
				(long long)size, (long long)kToolMaxResourceSize);
		}
		if (status != B_OK)
			return ToolFailFile(dataFile, status);
	} else {
		// Includes the NUL, so "abc" is stored as 4 bytes and an empty TEXT as 1.
		data.assign(text, strlen(text) + 1);
	}

	BFile file;
	BResources resources;
	status_t status = OpenToolResources(path, B_READ_WRITE | B_CREATE_FILE, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);

	// Declared outside the block because name points into it until AddResource has run. Copying
	// also keeps the name independent of the entry that is about to be replaced.
	std::string keptName;
	const char* oldName = nullptr;
	if (name == nullptr && resources.GetResourceInfo(type, id, &oldName, nullptr)) {
		keptName = oldName;
		name = keptName.c_str();
	}
	status = resources.AddResource(type, id, data.data(), data.size(), name);
	// Sync writes the change to the file. Calling it here, rather than leaving it to the
	// destructor, lets a failed write reach the message and the exit code.
	if (status == B_OK)
		status = resources.Sync();
	if (status != B_OK)
		return failChange(path, status);
	WarnOwnerChanged(path, resources);
	return 0;
}

int runRemove(int argc, char** argv)
{
	if (argc != 3)
		return ToolUsage(ToolCommand("remove"));
	const char* path = argv[0];
	type_code type;
	int32 id;
	const char* problem;
	if (!parseKey(argv + 1, &type, &id, &problem))
		return ToolUsageProblem(ToolCommand("remove"), problem);

	BFile file;
	BResources resources;
	// Opened without B_CREATE_FILE, unlike in put: there is nothing to remove from a file that
	// does not exist.
	status_t status = OpenToolResources(path, B_READ_WRITE, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);
	status = resources.RemoveResource(type, id);
	// Returns before Sync, so a wrong key does not cause FILE to be written.
	if (status == B_ENTRY_NOT_FOUND)
		return failMissing(path, type, id);
	if (status == B_OK)
		status = resources.Sync();
	if (status != B_OK)
		return failChange(path, status);
	WarnOwnerChanged(path, resources);
	return 0;
}

} // namespace

// To be called after a successful Sync, once the file has been written. It only warns, on standard
// error: the change is stored, and put and remove still return 0.
void WarnOwnerChanged(const char* path, const BResources& resources)
{
	if (resources.OwnerChanged()) {
		fprintf(stderr,
			"remitto-tool: %s: written, but its owner could not be kept: it is now yours "
			"(with its old group and permissions where you belong to the group)\n",
			path);
	}
}
