#include "Command.h"

#include <File.h>
#include <Resources.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Registry {
	std::vector<const Command*> commands;
};

Registry& registry()
{
	// Built on first use, so groups may register from any static initialiser.
	static Registry sRegistry;
	return sRegistry;
}

const Command* findCommand(const char* name)
{
	for (const Command* command : registry().commands) {
		if (strcmp(command->name, name) == 0)
			return command;
	}
	return nullptr;
}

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

void printHelp(FILE* out)
{
	fprintf(out,
		"usage: remitto-tool COMMAND ARGUMENTS...\n"
		"Lists and edits the resources of a resource file or an executable.\n"
		"Exits with 0 on success, 1 with a message on standard error on failure.\n"
		"\nCommands:\n");
	for (const Command* command : registry().commands) {
		fprintf(out, "\n  remitto-tool %s %s\n", command->name, command->arguments);
		const char* line = command->help;
		while (*line != '\0') {
			const char* end = strchr(line, '\n');
			size_t length = end != nullptr ? (size_t)(end - line) : strlen(line);
			fprintf(out, "      %.*s\n", (int)length, line);
			line += length;
			if (*line == '\n')
				line++;
		}
	}
	fprintf(out, "\n  remitto-tool help | --help\n      Shows this text.\n");
}

} // namespace

CommandGroup::CommandGroup(const Command* commands, size_t count)
{
	for (size_t i = 0; i < count; i++)
		registry().commands.push_back(&commands[i]);
}

const Command& ToolCommand(const char* name)
{
	const Command* command = findCommand(name);
	if (command == nullptr)
		abort();
	return *command;
}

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

int ToolUsage(const Command& command)
{
	return ToolFail("usage: remitto-tool %s %s", command.name, command.arguments);
}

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
	for (const char* c = digits; *c != '\0'; c++) {
		if (*c < '0' || *c > '9')
			return false;
	}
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
	if (argc < 2)
		return ToolFail("usage: remitto-tool COMMAND ARGUMENTS... (commands: %s; see --help)",
			commandNames().c_str());
	const char* name = argv[1];
	if (strcmp(name, "help") == 0 || strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0) {
		printHelp(stdout);
		return 0;
	}
	const Command* command = findCommand(name);
	if (command == nullptr) {
		return ToolFail("unknown command '%s'; usage: remitto-tool COMMAND ARGUMENTS... "
						"(commands: %s; see --help)",
			name, commandNames().c_str());
	}
	return command->run(argc - 2, argv + 2);
}
