#ifndef COMMAND_H
#define COMMAND_H

// The subcommands of remitto-tool. Each group of commands lives in a .cpp of
// its own that registers its table with a static CommandGroup; the driver
// (RemittoTool.cpp) finds a command by name and runs it.

#include <SupportDefs.h>

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

class BFile;
class BList;
class BResources;
class ProductEntry;

// Exit codes: success, a failure told on standard error, a command line
// that does not fit the usage.
inline constexpr int kToolSuccess = 0;
inline constexpr int kToolFailure = 1;
inline constexpr int kToolUsageError = 2;

struct Command {
	const char* name;
	// The arguments after the name, as shown in the usage line.
	const char* arguments;
	// What the command does, one or more lines for --help.
	const char* help;
	// Runs the command on the arguments after its name; returns the exit
	// code (kToolSuccess, or one of the others after printing one line to
	// standard error).
	int (*run)(int argc, char** argv);
};

// Registers a table of commands for the lifetime of the program.
class CommandGroup {
public:
	template<size_t N>
	explicit CommandGroup(const Command (&commands)[N]) :
		CommandGroup(commands, N)
	{
	}
	CommandGroup(const Command* commands, size_t count);

	CommandGroup(const CommandGroup&) = delete;
	CommandGroup& operator=(const CommandGroup&) = delete;
};

// The registered command of that name; aborts when there is none, since
// the commands look up only their own names.
const Command& ToolCommand(const char* name);

// Prints "remitto-tool: " and the formatted message and a newline to
// standard error; returns 1, the failure exit code.
int ToolFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "remitto-tool: FILE: reason" with the status's text.
int ToolFailFile(const char* file, status_t status);
// "remitto-tool: FILE: no product entry INDEX (the file holds COUNT)".
int ToolFailNoEntry(const char* file, int32 index, int32 count);
// "remitto-tool: usage: remitto-tool NAME ARGUMENTS" for the command;
// returns kToolUsageError.
int ToolUsage(const Command& command);
// "remitto-tool: MESSAGE (usage: remitto-tool NAME ARGUMENTS)"; returns
// kToolUsageError.
int ToolUsageProblem(const Command& command, const char* problem);

// An option a command takes: "--json", or "--set" with a value.
struct ToolOption {
	const char* name;
	bool takesValue;
};

// A command's arguments split into the positional ones and its options.
struct ToolArguments {
	std::vector<const char*> positional;
	std::vector<std::pair<const char*, const char*>> options;

	bool Has(const char* name) const;
	// The option's value; null when it was not given.
	const char* Value(const char* name) const;
};

// Splits argv against options: options may stand anywhere, "--" makes the
// rest positional, "-" alone and negative numbers are positional. False, with the reason in
// *problem, for an unknown option, a missing value or an option given twice.
bool ParseToolArguments(int argc, char** argv, const std::vector<ToolOption>& options,
	ToolArguments* parsed, std::string* problem);
// The arguments of a command that lists one file, "FILE [--json]":
// kToolSuccess with *path and *json set, or kToolUsageError after telling
// what does not fit.
int ParseListingArguments(
	const Command& command, int argc, char** argv, const char** path, bool* json);

// Makes the file at path the Remitto file of this run (every data-layer
// access then reaches it) and binds resources to it opened with openMode.
// Opened for writing, resources hold the file's lock until they are unset,
// so a command that reads, changes and writes does all of it under one lock.
status_t OpenRemitto(const char* path, uint32 openMode, BFile* file, BResources* resources);
// The product list held by resources as a new list the caller releases
// with ProductEntry::DeleteList; an empty one when there is no list. Unlike
// the author window, which starts empty when the Remitto file cannot be
// read, the tool tells a missing list from an unreadable file.
status_t ReadProducts(BResources& resources, BList** list);
// The same from the Remitto file at path, opened read-only for the read.
status_t ReadProducts(const char* path, BList** list);

// The name an imported entry has before its file names it, as in the
// author window.
inline constexpr char kImportedEntryName[] = "Imported Entry";
// A new entry read from the exchange file at path as the Import button reads
// it (default values and kImportedEntryName, then the file's lines); null
// when the file cannot be read.
ProductEntry* ImportNewEntry(const char* path);

// A value for one field of tab-separated output: tab, line feed, carriage
// return and backslash written as \t, \n, \r and \\, so that one line is
// always one record. Null gives "".
std::string ToolEscape(const char* text);
// Resources beyond this are refused before anything is read: far more than
// any application carries, and well inside what the format can hold.
inline constexpr off_t kToolMaxResourceSize = 256 * 1024 * 1024;

// The bytes of the file at path, which must be a regular file (or a link to
// one: B_NOT_A_FILE otherwise, found without blocking) of at most
// kToolMaxResourceSize bytes (-EFBIG otherwise, with *size set).
status_t ToolReadWholeFile(const char* path, std::string* bytes, off_t* size);

// Flushes standard output; kToolSuccess, or kToolFailure after telling why.
int ToolFinishOutput();

// Opens the file at path with openMode and binds resources to it, keeping
// the resources it has. Returns the first failing step's status.
status_t OpenToolResources(const char* path, uint32 openMode, BFile* file, BResources* resources);

// A decimal int32 with an optional sign and nothing else; false otherwise.
bool ParseId(const char* text, int32* id);

// After a write of path through resources that could not keep the file's
// owner, says so on standard error (the command still succeeds).
void WarnOwnerChanged(const char* path, const BResources& resources);

#endif // COMMAND_H
