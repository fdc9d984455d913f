/*
 * Runs remitto-tool's command line: groups of commands enter themselves in one shared registry
 * during static initialisation, and main then picks a command by its first argument and hands it
 * the rest. The commands call back into the helpers here to split arguments, open the file, escape
 * values and report failures. Each failure helper prints one message to standard error and returns
 * the exit code, so a command can end with a single return. Output to standard output ends in
 * ToolFinishOutput, which turns a failed write into a failing exit code.
 */
#include "Command.h"

#include <File.h>
#include <Resources.h>

#include <AppResources.h>
#include <PelcorVersion.h>
#include <ProductEntry.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds pointers, not copies, so the tables passed to CommandGroup must live as long as the
// program.
struct Registry {
	std::vector<const Command*> commands;
};

Registry& registry()
{
	// Built on first use, so groups may register from any static initialiser.
	static Registry sRegistry;
	return sRegistry;
}

// Compares case-sensitively and gives null for an unknown name, so it suits names typed by the
// user; ToolCommand is for names fixed in the code.
const Command* findCommand(const char* name)
{
	for (const Command* command : registry().commands) {
		if (strcmp(command->name, name) == 0)
			return command;
	}
	return nullptr;
}

// Joins the names in registry order for the error messages, as in "get, put, remove".
std::string commandNames()
{
	std::string names;
	for (const Command* command : registry().commands) {
		if (!names.empty())
			names += ", ";
		names += command->name;
	}
	return names;
}

void printCommandHelp(FILE* out, const Command& command)
{
	fprintf(out, "\n  remitto-tool %s %s\n", command.name, command.arguments);
	// Walks the help text line by line to indent each one. For "ab\ncd" the first round prints 2
	// characters and steps over the newline, the second finds no newline and takes the rest. A
	// newline at the very end adds no empty line.
	const char* line = command.help;
	while (*line != '\0') {
		const char* end = strchr(line, '\n');
		size_t length = end != nullptr ? (size_t)(end - line) : strlen(line);
		fprintf(out, "      %.*s\n", (int)length, line);
		line += length;
		if (*line == '\n')
			line++;
	}
}

void printHelp(FILE* out)
{
	fprintf(out,
		"usage: remitto-tool COMMAND ARGUMENTS...\n"
		"Lists and edits the product entries, the administrative texts and the other\n"
		"resources of a Remitto file (a resource file or an executable), through the\n"
		"same code as the author window.\n"
		"Exits with 0 on success, 1 with a message on standard error on failure (check:\n"
		"also when a question would be asked), 2 when the command line does not fit.\n"
		"Tab-separated output writes a tab, line break or backslash inside a value as\n"
		"\\t, \\n, \\r or \\\\, so that one line is one record.\n"
		"\nCommands:\n");
	for (const Command* command : registry().commands)
		printCommandHelp(out, *command);
	fprintf(out,
		"\n  remitto-tool --help | help [COMMAND] | COMMAND --help\n      Shows this text, or "
		"the text of one command.\n"
		"\n  remitto-tool --version\n      Shows the version.\n");
}

// The bare word "help" is left out, since it could be a file name among a command's arguments;
// main accepts it in first place alone.
bool isHelp(const char* argument)
{
	return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

} // namespace

namespace {

// The order of --help: the product entries, the texts, the catalogue, then
// resources in general. Commands not named here follow.
const char* const kCommandOrder[] = {"products", "export", "import", "check", "texts", "text",
	"dump", "load", "resources", "get", "put", "remove"};

// Gives the position in kCommandOrder: "products" is 0, "get" is 9. A name not listed gets 12, one
// past the last, and so sorts behind the listed ones.
size_t rank(const Command* command)
{
	size_t count = sizeof(kCommandOrder) / sizeof(kCommandOrder[0]);
	for (size_t i = 0; i < count; i++) {
		if (strcmp(kCommandOrder[i], command->name) == 0)
			return i;
	}
	return count;
}

} // namespace

CommandGroup::CommandGroup(const Command* commands, size_t count)
{
	std::vector<const Command*>& all = registry().commands;
	for (size_t i = 0; i < count; i++) {
		// Keeps the registry sorted by rank whatever order the source files are initialised in.
		// With "resources" (8) and "put" (10) present, "get" (9) lands between them. upper_bound
		// places equal ranks after those already there, so unlisted commands stay in order of
		// registration.
		auto at = std::upper_bound(all.begin(), all.end(), &commands[i],
			[](const Command* a, const Command* b) { return rank(a) < rank(b); });
		all.insert(at, &commands[i]);
	}
}

// For commands fetching their own entry to print its usage. A missing name is then a mistake in
// the program, not in the input, hence the abort.
const Command& ToolCommand(const char* name)
{
	const Command* command = findCommand(name);
	if (command == nullptr)
		abort();
	return *command;
}

// Adds the prefix and the newline itself, so formats should have neither. The fixed result 1 is
// the exit code for failure.
int ToolFail(const char* format, ...)
{
	fputs("remitto-tool: ", stderr);
	va_list args;
	va_start(args, format);
	vfprintf(stderr, format, args);
	va_end(args);
	fputc('\n', stderr);
	return 1;
}

int ToolFailFile(const char* file, status_t status)
{
	return ToolFail("%s: %s", file, status_text(status));
}

int ToolFailNoEntry(const char* file, int32 index, int32 count)
{
	return ToolFail(
		"%s: no product entry %" PRId32 " (the file holds %" PRId32 ")", file, index, count);
}

int ToolUsage(const Command& command)
{
	// ToolFail's result of 1 is dropped on purpose: a command line that does not fit has its own
	// exit code.
	ToolFail("usage: remitto-tool %s %s", command.name, command.arguments);
	return kToolUsageError;
}

int ToolUsageProblem(const Command& command, const char* problem)
{
	ToolFail("%s (usage: remitto-tool %s %s)", problem, command.name, command.arguments);
	return kToolUsageError;
}

bool ToolArguments::Has(const char* name) const
{
	for (const auto& option : options) {
		if (strcmp(option.first, name) == 0)
			return true;
	}
	return false;
}

// Null means the option was not given. An option that takes no value yields "" when given, so test
// such options with Has.
const char* ToolArguments::Value(const char* name) const
{
	for (const auto& option : options) {
		if (strcmp(option.first, name) == 0)
			return option.second;
	}
	return nullptr;
}

// Splits the arguments into positional ones and options, which may be mixed in any order. The
// results point into argv and at the option names rather than copying them. On failure problem is
// set and parsed may be partly filled.
bool ParseToolArguments(int argc, char** argv, const std::vector<ToolOption>& options,
	ToolArguments* parsed, std::string* problem)
{
	bool optionsEnd = false;
	for (int i = 0; i < argc; i++) {
		const char* argument = argv[i];
		// "-" alone and negative numbers are values, not options.
		if (optionsEnd || argument[0] != '-' || argument[1] == '\0' || isdigit(argument[1])) {
			parsed->positional.push_back(argument);
			continue;
		}
		if (strcmp(argument, "--") == 0) {
			// Everything after the first "--" is positional, which lets a file name begin with a
			// hyphen.
			optionsEnd = true;
			continue;
		}
		const ToolOption* known = nullptr;
		for (const ToolOption& option : options) {
			if (strcmp(option.name, argument) == 0)
				known = &option;
		}
		if (known == nullptr) {
			*problem = std::string("unknown option '") + argument + "'";
			return false;
		}
		if (parsed->Has(known->name)) {
			*problem = std::string(known->name) + " given twice";
			return false;
		}
		const char* value = "";
		if (known->takesValue) {
			if (i + 1 >= argc) {
				*problem = std::string(known->name) + " needs a value";
				return false;
			}
			// Takes the next argument whatever it looks like and steps past it: "--set -x" gives
			// --set the value "-x", and "-x" is not then looked up as an option.
			value = argv[++i];
		}
		parsed->options.emplace_back(known->name, value);
	}
	return true;
}

// Shared by the listing commands, which take one FILE and an optional --json. path points into
// argv, so it stays valid after arguments is destroyed; path and json are set on success alone.
int ParseListingArguments(
	const Command& command, int argc, char** argv, const char** path, bool* json)
{
	ToolArguments arguments;
	std::string problem;
	if (!ParseToolArguments(argc, argv, {{"--json", false}}, &arguments, &problem))
		return ToolUsageProblem(command, problem.c_str());
	if (arguments.positional.size() != 1)
		return ToolUsage(command);
	*path = arguments.positional[0];
	*json = arguments.Has("--json");
	return kToolSuccess;
}

status_t OpenRemitto(const char* path, uint32 openMode, BFile* file, BResources* resources)
{
	// OpenAppResources takes no path, so the path has to be set before it is called.
	SetRemittoPath(path);
	return OpenAppResources(file, resources, openMode);
}

status_t ReadProducts(BResources& resources, BList** list)
{
	// A file without a product list is no error: ListFromRecords then gets null and size 0. If the
	// resource exists but its data cannot be fetched, the function fails instead, so that the list
	// does not pass for empty.
	size_t size = 0;
	void* data = nullptr;
	if (resources.HasResource(kProductListType, kProductListId)) {
		data = FindRsrc(resources, kProductListType, kProductListId, &size);
		if (data == nullptr)
			return B_NO_MEMORY;
	}
	*list = ProductEntry::ListFromRecords(data, size);
	free(data);
	return B_OK;
}

status_t ReadProducts(const char* path, BList** list)
{
	BFile file;
	BResources resources;
	status_t status = OpenRemitto(path, B_READ_ONLY, &file, &resources);
	if (status != B_OK)
		return status;
	return ReadProducts(resources, list);
}

// Keeps one record on one line: a value of a, tab, b comes out as a\tb with a real backslash and
// t. The backslash is doubled so that the escapes can be undone without doubt. Null counts as
// empty.
std::string ToolEscape(const char* text)
{
	std::string escaped;
	for (const char* c = text != nullptr ? text : ""; *c != '\0'; c++) {
		switch (*c) {
			case '\t':
				escaped += "\\t";
				break;
			case '\n':
				escaped += "\\n";
				break;
			case '\r':
				escaped += "\\r";
				break;
			case '\\':
				escaped += "\\\\";
				break;
			default:
				escaped += *c;
				break;
		}
	}
	return escaped;
}

status_t ToolReadWholeFile(const char* path, std::string* bytes, off_t* size)
{
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	status_t status = file.GetSize(size);
	if (status != B_OK)
		return status;
	// Checked before the buffer is sized, so that a huge file costs no memory. size is already set
	// here, and callers use it in their message.
	if (*size > kToolMaxResourceSize)
		return errno_to_status(EFBIG);
	// One byte more than the size, to see a file that grew meanwhile.
	bytes->resize((size_t)*size + 1);
	ssize_t count = file.Read(bytes->data(), bytes->size());
	if (count < 0)
		return (status_t)count;
	// A file of exactly the maximum size is read with room for one byte more, so growth since
	// GetSize shows here as a count above the limit.
	if (count > kToolMaxResourceSize)
		return errno_to_status(EFBIG);
	// Cuts off the spare byte, and more if the file became shorter meanwhile.
	bytes->resize((size_t)count);
	return B_OK;
}

int ToolFinishOutput()
{
	// stdout is buffered, so a full disk may show up no earlier than at this flush; ferror catches
	// writes that failed before it.
	if (fflush(stdout) != 0 || ferror(stdout))
		return ToolFail("cannot write to standard output: %s", strerror(errno));
	return kToolSuccess;
}

// Opens path directly, for files of any kind that hold resources, where OpenRemitto goes through
// SetRemittoPath.
status_t OpenToolResources(const char* path, uint32 openMode, BFile* file, BResources* resources)
{
	status_t status = file->SetTo(path, openMode);
	if (status != B_OK)
		return status;
	return resources->SetTo(file);
}

bool ParseId(const char* text, int32* id)
{
	if (text == nullptr)
		return false;
	const char* digits = text;
	if (*digits == '-' || *digits == '+')
		digits++;
	if (*digits == '\0')
		return false;
	// strtoll would skip leading blanks, so the characters are checked first: "-5" and "+5" pass,
	// while "", "-", " 5" and "5x" do not.
	for (const char* c = digits; *c != '\0'; c++) {
		if (*c < '0' || *c > '9')
			return false;
	}
	// strtoll reports overflow through errno and does not clear it on success, so an old value
	// must be removed first. The range test then refuses numbers such as 2147483648, one above
	// INT32_MAX.
	errno = 0;
	char* end = nullptr;
	long long value = strtoll(text, &end, 10);
	if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
		return false;
	*id = (int32)value;
	return true;
}

int main(int argc, char** argv)
{
	if (argc < 2) {
		ToolFail("usage: remitto-tool COMMAND ARGUMENTS... (commands: %s; see --help)",
			commandNames().c_str());
		return kToolUsageError;
	}
	const char* name = argv[1];
	if (isHelp(name) || strcmp(name, "help") == 0) {
		if (argc > 2) {
			const Command* command = findCommand(argv[2]);
			if (command == nullptr || argc > 3) {
				ToolFail(
					"usage: remitto-tool help [COMMAND] (commands: %s)", commandNames().c_str());
				return kToolUsageError;
			}
			printCommandHelp(stdout, *command);
		} else
			printHelp(stdout);
		return ToolFinishOutput();
	}
	if (strcmp(name, "--version") == 0) {
		printf("remitto-tool %s\n", PELCOR_VERSION);
		return ToolFinishOutput();
	}
	const Command* command = findCommand(name);
	if (command == nullptr) {
		ToolFail("unknown command '%s' (commands: %s; see --help)", name, commandNames().c_str());
		return kToolUsageError;
	}
	// Looks for --help before the command runs, so help is shown even when the other arguments do
	// not fit. The search stops at "--", after which arguments are plain values.
	for (int i = 2; i < argc; i++) {
		if (strcmp(argv[i], "--") == 0)
			break;
		if (isHelp(argv[i])) {
			printCommandHelp(stdout, *command);
			return ToolFinishOutput();
		}
	}
	// Drops the program and command names, so a command finds its first own argument at argv[0].
	return command->run(argc - 2, argv + 2);
}
